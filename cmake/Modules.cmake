# zorvane_module(name SOURCES... DEPS... PRIVATE_DEPS... [INCLUDE_BASE dir]) makes one static
# library of an engine or game folder. A module sees its own headers and those of the modules it
# links, never the rest of src/: each header it owns is linked into an include folder of its own
# under its path in the source tree, so includes keep their spelling ("platform/core/Engine.h").
function(zorvane_module name)
  cmake_parse_arguments(ARG "" "INCLUDE_BASE" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_INCLUDE_BASE)
    set(ARG_INCLUDE_BASE ${PROJECT_SOURCE_DIR}/src)
  endif()
  set(_root ${PROJECT_BINARY_DIR}/include/${name})
  zorvane_link_owned_headers(${ARG_INCLUDE_BASE} ${_root})
  if(NOT ARG_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${_root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${_root})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE zorvane_warnings ${ARG_PRIVATE_DEPS})
endfunction()

# A module owns the headers of its folder and of the sub-folders that are not modules themselves.
function(zorvane_link_owned_headers base root)
  file(REMOVE_RECURSE ${root})
  file(RELATIVE_PATH _folder ${base} ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.h)
  file(GLOB_RECURSE _nested_lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} */CMakeLists.txt)
  foreach(_list ${_nested_lists})
    get_filename_component(_nested ${_list} DIRECTORY)
    list(FILTER _headers EXCLUDE REGEX "^${_nested}/")
  endforeach()
  foreach(_header ${_headers})
    set(_link ${root}/${_folder}/${_header})
    get_filename_component(_link_folder ${_link} DIRECTORY)
    file(MAKE_DIRECTORY ${_link_folder})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${_header} ${_link} SYMBOLIC)
  endforeach()
endfunction()

# Seconds a test case, and the listing of a binary's cases, may take; the arm64 build, whose tests
# run under an emulator many times slower than the machine, raises them.
set(ZORVANE_TEST_TIMEOUT 300 CACHE STRING "Seconds one test case may run")
set(ZORVANE_TEST_DISCOVERY_TIMEOUT 60 CACHE STRING "Seconds a test binary may take to list its cases")

# zorvane_test(name SOURCES... DEPS...) makes one GoogleTest binary registered with CTest.
# LOCK names a resource its cases must not share with others running at the same time.
function(zorvane_test name)
  cmake_parse_arguments(ARG "" "LOCK" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main zorvane_warnings)
  if(ARG_LOCK)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${ZORVANE_TEST_DISCOVERY_TIMEOUT}
      PROPERTIES TIMEOUT ${ZORVANE_TEST_TIMEOUT} RESOURCE_LOCK ${ARG_LOCK})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${ZORVANE_TEST_DISCOVERY_TIMEOUT}
      PROPERTIES TIMEOUT ${ZORVANE_TEST_TIMEOUT})
  endif()
endfunction()
