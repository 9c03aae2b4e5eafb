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
