# Every target of ours gets the same strict warnings; library headers come in as SYSTEM.
add_library(zorvane_warnings INTERFACE)
target_compile_options(zorvane_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough
  # g++ 12 at -O3 reports -Wrestrict inside std::string concatenation where there is none.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
  $<$<BOOL:${ZORVANE_WERROR}>:-Werror>)
# ...and the same floating-point rounding on every machine: GCC fuses a * b + c into one rounding on
# aarch64 (which always has FMA) but not on baseline x86-64, so a seeded run would play differently
# on a phone. The prebuilt libraries (Bullet, Detour) keep their own fused code.
target_compile_options(zorvane_warnings INTERFACE -ffp-contract=off)

# zorvane_module(name SOURCES... DEPS...) makes one static library per engine or game folder.
option(ZORVANE_SKIP_INCOMPLETE "Skip, with a warning, targets whose sources are not all there (work in progress)" OFF)

# True when every source exists; otherwise warns and, with ZORVANE_SKIP_INCOMPLETE, asks to skip.
function(zorvane_sources_present name out)
  set(${out} TRUE PARENT_SCOPE)
  if(NOT ZORVANE_SKIP_INCOMPLETE)
    return()
  endif()
  foreach(_src ${ARGN})
    if(NOT IS_ABSOLUTE ${_src})
      set(_src ${CMAKE_CURRENT_SOURCE_DIR}/${_src})
    endif()
    if(NOT EXISTS ${_src})
      message(WARNING "skipping ${name}: ${_src} does not exist yet")
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(zorvane_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  zorvane_sources_present(${name} _present ${ARG_SOURCES})
  if(NOT _present)
    return()
  endif()
  if(NOT ARG_SOURCES)
    # A folder of headers only, or one not yet written.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE zorvane_warnings ${ARG_PRIVATE_DEPS})
endfunction()

# Seconds a test case, and the listing of a binary's cases, may take; the arm64 build, whose tests
# run under an emulator many times slower than the machine, raises them.
set(ZORVANE_TEST_TIMEOUT 300 CACHE STRING "Seconds one test case may run")
set(ZORVANE_TEST_DISCOVERY_TIMEOUT 60 CACHE STRING "Seconds a test binary may take to list its cases")

# zorvane_test(name SOURCES... DEPS...) makes one GoogleTest binary registered with CTest.
# LOCK names a resource its cases must not share with others running at the same time.
function(zorvane_test name)
  cmake_parse_arguments(ARG "" "LOCK" "SOURCES;DEPS" ${ARGN})
  zorvane_sources_present(${name} _present ${ARG_SOURCES})
  if(NOT _present)
    return()
  endif()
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
