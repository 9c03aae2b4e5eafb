# How a folder becomes a target. Every library folder holds one static
# library made of its own *.cpp files, with the libraries it uses written out;
# a test folder holds one test program. New sources in a folder are picked up
# by the glob at the next configure.

# quillmo_library(<name> [DEPS <libraries>...] [SOURCES <globs>...])
function(quillmo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    set(ARG_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_SOURCES})
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # Remembered for the include check, which runs once every library exists.
  set(folders "")
  foreach(pattern ${ARG_SOURCES})
    get_filename_component(dir ${pattern} DIRECTORY)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
    list(APPEND folders ${dir})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QUILLMO_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY QUILLMO_FOLDERS_${name} ${folders})
endfunction()

# Every library's files may include headers only of the libraries it links,
# directly or through them: a wrong-way include fails the build. Called once,
# after every library is declared.
function(quillmo_check_layers)
  get_property(libraries GLOBAL PROPERTY QUILLMO_LIBRARIES)
  set(all_folders "")
  foreach(lib ${libraries})
    get_property(f GLOBAL PROPERTY QUILLMO_FOLDERS_${lib})
    list(APPEND all_folders ${f})
  endforeach()
  list(JOIN all_folders "|" all_joined)
  foreach(lib ${libraries})
    # The libraries this one reaches through its links.
    set(reach "")
    set(queue ${lib})
    while(queue)
      list(POP_FRONT queue current)
      get_target_property(links ${current} LINK_LIBRARIES)
      if(NOT links)
        continue()
      endif()
      foreach(link ${links})
        list(FIND libraries "${link}" known)
        list(FIND reach "${link}" seen)
        if(NOT known EQUAL -1 AND seen EQUAL -1)
          list(APPEND reach ${link})
          list(APPEND queue ${link})
        endif()
      endforeach()
    endwhile()
    set(allowed "")
    foreach(r ${reach})
      get_property(f GLOBAL PROPERTY QUILLMO_FOLDERS_${r})
      list(APPEND allowed ${f})
    endforeach()
    get_property(own GLOBAL PROPERTY QUILLMO_FOLDERS_${lib})
    set(files "")
    foreach(dir ${own})
      file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
      list(APPEND files ${found})
    endforeach()
    if(NOT files)
      continue()
    endif()
    list(JOIN files "|" files_joined)
    list(JOIN own "|" own_joined)
    list(JOIN allowed "|" allowed_joined)
    set(stamp ${PROJECT_BINARY_DIR}/layers/${lib}.checked)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} "-DFILES=${files_joined}" "-DOWN=${own_joined}" "-DALLOWED=${allowed_joined}"
              "-DLIBRARY_FOLDERS=${all_joined}" -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
              -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
      DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
      COMMENT "Checking the includes of ${lib}" VERBATIM)
    add_custom_target(${lib}_layers DEPENDS ${stamp})
    add_dependencies(${lib} ${lib}_layers)
  endforeach()
endfunction()

# quillmo_test([DEPS <libraries>...] [SOURCES <extra files>...])
# The program is named after the folder below tests/: tests/runtime/image
# gives test_runtime_image.
function(quillmo_test)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" area "${rel}")
  set(name test_${area})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    QUILLMO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUILLMO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
