# The sources of the job framework's tests, shared with the sanitizer build. The support (the main
# function with its watchdog, the test manager, jobs, rules and event log) also serves the tests of
# plug-ins that bring rules of their own.
set(SYLVAR_JOBS_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
set(SYLVAR_JOBS_TEST_SUPPORT
  ${CMAKE_CURRENT_LIST_DIR}/JobTestMain.cxx
  ${CMAKE_CURRENT_LIST_DIR}/JobTesting.cxx)
set(SYLVAR_JOBS_TEST_CASES
  ${CMAKE_CURRENT_LIST_DIR}/JobInterfaceTest.cxx
  ${CMAKE_CURRENT_LIST_DIR}/JobQueueTest.cxx
  ${CMAKE_CURRENT_LIST_DIR}/JobManagerStateTest.cxx
  ${CMAKE_CURRENT_LIST_DIR}/WorkerPoolTest.cxx
  ${CMAKE_CURRENT_LIST_DIR}/JobStressTest.cxx)
set(SYLVAR_JOBS_TEST_SOURCES ${SYLVAR_JOBS_TEST_SUPPORT} ${SYLVAR_JOBS_TEST_CASES})
