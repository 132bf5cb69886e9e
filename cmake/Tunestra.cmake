# Helpers shared by every folder's CMakeLists.txt. Sources are collected by glob
# (CONFIGURE_DEPENDS), so adding a file needs no build-file edit.

# Adds every sub-folder of the current source folder that has a CMakeLists.txt.
function(tunestra_add_subfolders)
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endfunction()

# A source added by a pull re-runs the configure step (the globs above), but
# moc's step only watches the files it saw last time, so in an existing build
# folder a new class would lose its vtable at link time. Dropping the step's
# stamp on every configure makes it look at the current list again.
function(tunestra_refresh_autogen target)
  file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
endfunction()

# tunestra_library(<target> [DIR <folder>] [SUBDIRS <names...>] LIBS <libs...>)
# A static library from the .cpp/.h files directly inside DIR (default: the
# current folder) and inside each of its SUBDIRS. The include root is src/, so
# headers are included as "utility/Evrensel_Birim.h".
function(tunestra_library target)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;SUBDIRS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(_patterns ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  foreach(_sub IN LISTS ARG_SUBDIRS)
    list(APPEND _patterns ${ARG_DIR}/${_sub}/*.cpp ${ARG_DIR}/${_sub}/*.h ${ARG_DIR}/${_sub}/*.qrc)
  endforeach()
  file(GLOB _sources CONFIGURE_DEPENDS ${_patterns})
  if(NOT _sources MATCHES "\\.cpp")
    # A folder whose code has not been written yet still links.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  tunestra_refresh_autogen(${target})
endfunction()

# tunestra_discover_tests(<target> <properties...>)
# Declares the target's GoogleTest tests to CTest when CTest runs, as GoogleTest's
# PRE_TEST discovery does, but without its skip pattern: see TunestraDiscoverTests.cmake.
# Inner halves of wrapper tests (tests/support/InnerTest.h) are not listed by the binary,
# so they are never CTest tests of their own.
set(TUNESTRA_DISCOVER_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TunestraDiscoverTests.cmake)
function(tunestra_discover_tests target)
  set(_base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  string(CONCAT _content
    "set(TUNESTRA_GTEST_DISCOVERY_SCRIPT [==[${_GOOGLETEST_DISCOVER_TESTS_SCRIPT}]==])\n"
    "set(TUNESTRA_TEST_EXECUTABLE [==[$<TARGET_FILE:${target}>]==])\n"
    "set(TUNESTRA_TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "set(TUNESTRA_TEST_PROPERTIES [==[${ARGN}]==])\n"
    "set(TUNESTRA_TEST_LIST [==[${target}_TESTS]==])\n"
    "set(TUNESTRA_TEST_FILE [==[${_base}_gtest.cmake]==])\n"
    "set(TUNESTRA_TEST_OWN_FILE [==[${_base}_tests.cmake]==])\n"
    "set(TUNESTRA_TEST_INCLUDE_FILE [==[${_base}_include.cmake]==])\n"
    "include([==[${TUNESTRA_DISCOVER_TESTS_SCRIPT}]==])\n")
  file(GENERATE OUTPUT "${_base}_include.cmake" CONTENT "${_content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_base}_include.cmake")
endfunction()

# tunestra_test_suite(<target> [DIR <folder>] LIBS <libs...>)
# One GoogleTest executable from the .cpp files in DIR, linked with the shared
# test main (QApplication on the offscreen platform, a skip fails under CI) and
# registered with CTest.
function(tunestra_test_suite target)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  if(NOT _sources)
    return()
  endif()
  add_executable(${target} ${_sources})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE tunestra_test_main ${ARG_LIBS})
  tunestra_refresh_autogen(${target})
  tunestra_discover_tests(${target}
    TIMEOUT 300
    # A binary whose tests skipped (and none failed) ends with this code, see
    # tests/support/SkipOrFail.h; under CI a skip fails instead.
    SKIP_RETURN_CODE 77
    # One variable only: a list here would be split into separate properties.
    # Tests find their own folder through the application path.
    ENVIRONMENT "TUNESTRA_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# tunestra_bench(<target> [DIR <folder>] LIBS <libs...>)
function(tunestra_bench target)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB _sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  add_executable(${target} ${_sources})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
endfunction()
