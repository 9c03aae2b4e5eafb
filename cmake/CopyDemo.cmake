# Takes the demo data another build of the same sources made (FROM) into this
# build (TO): the archives beside the program, the wallpaper disc and the
# staged entries. Only files that differ are copied. The data is the same
# whichever build's tools made it, so a sanitizer build need not make it again
# under its slow tools; its own program and tests still read it.
file(GLOB archives "${FROM}/*.paz")
if(NOT archives)
  message(FATAL_ERROR "no demo archives in ${FROM}: build it first")
endif()
foreach(archive ${archives})
  get_filename_component(name ${archive} NAME)
  file(COPY_FILE ${archive} "${TO}/${name}" ONLY_IF_DIFFERENT)
endforeach()
foreach(folder disc demo/stage)
  if(IS_DIRECTORY "${FROM}/${folder}")
    file(GLOB_RECURSE files RELATIVE "${FROM}/${folder}" "${FROM}/${folder}/*")
    foreach(f ${files})
      get_filename_component(dir "${TO}/${folder}/${f}" DIRECTORY)
      file(MAKE_DIRECTORY ${dir})
      file(COPY_FILE "${FROM}/${folder}/${f}" "${TO}/${folder}/${f}" ONLY_IF_DIFFERENT)
    endforeach()
  endif()
endforeach()
