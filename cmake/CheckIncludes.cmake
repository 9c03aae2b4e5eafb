# Run at build time for one library: fails when one of its files includes a
# header of a library it does not link, directly or through what it links, or
# a header of a layer above its own, linked or not (the story never names the
# card game; the card game reaches the story's stage, the story reaches the
# card game only through the hook the card game sets).
# -DFILES=<files> -DOWN=<folders of the library> -DALLOWED=<folders it may use>
# -DLIBRARY_FOLDERS=<every library folder> -DROOT=<source root> -DSTAMP=<file>
string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" OWN "${OWN}")
string(REPLACE "|" ";" ALLOWED "${ALLOWED}")
string(REPLACE "|" ";" LIBRARY_FOLDERS "${LIBRARY_FOLDERS}")
# The layers from the bottom; folders outside them (tools) are not ranked.
set(layers platform runtime story koikoi menus app)
function(layer_rank path out)
  string(REGEX MATCH "^[^/]+" top "${path}")
  list(FIND layers "${top}" rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()
set(wrong "")
foreach(file ${FILES})
  file(RELATIVE_PATH shown ${ROOT} ${file})
  layer_rank("${shown}" file_rank)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" header "${line}")
    get_filename_component(folder ${header} DIRECTORY)
    list(FIND LIBRARY_FOLDERS "${folder}" known)
    if(known EQUAL -1)
      continue()
    endif()
    list(FIND OWN "${folder}" own)
    list(FIND ALLOWED "${folder}" allowed)
    layer_rank("${header}" header_rank)
    if(own EQUAL -1 AND allowed EQUAL -1)
      string(APPEND wrong "  ${shown} includes \"${header}\", from a library it does not use\n")
    elseif(file_rank GREATER -1 AND header_rank GREATER file_rank)
      string(APPEND wrong "  ${shown} includes \"${header}\", from a layer above its own\n")
    endif()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "Include against the layers:\n${wrong}"
                      "A library uses only what lies below it; a layer above is reached through a hook it sets.")
endif()
file(TOUCH ${STAMP})
