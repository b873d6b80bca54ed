# zorvane_gles_twin(target): registers a GL test binary's cases a second time, as gles.<case>, with
# ZORVANE_GLES=1 so that its window fixture asks for OpenGL ES 3.0, the phone's context. Both runs
# share the display lock.
include(GoogleTest)
function(zorvane_gles_twin target)
  gtest_discover_tests(${target} TEST_PREFIX gles. DISCOVERY_TIMEOUT ${ZORVANE_TEST_DISCOVERY_TIMEOUT}
    PROPERTIES TIMEOUT ${ZORVANE_TEST_TIMEOUT} RESOURCE_LOCK display ENVIRONMENT ZORVANE_GLES=1)
endfunction()
