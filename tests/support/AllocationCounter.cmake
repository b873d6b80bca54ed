# The counting global operator new, shared by the tests and the benchmarks. Linking this object
# library into a binary replaces that binary's allocator.
include_guard(GLOBAL)
add_library(zorvane_allocation_counter OBJECT ${CMAKE_CURRENT_LIST_DIR}/AllocationCounter.cpp)
target_include_directories(zorvane_allocation_counter PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(zorvane_allocation_counter PRIVATE zorvane_warnings)
