# The sources of the job framework's tests, shared with the sanitizer build.
set(SYLVAR_JOBS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/JobTestMain.cxx
  ${CMAKE_CURRENT_LIST_DIR}/JobTesting.cxx
  ${CMAKE_CURRENT_LIST_DIR}/JobInterfaceTest.cxx
  ${CMAKE_CURRENT_LIST_DIR}/JobQueueTest.cxx
  ${CMAKE_CURRENT_LIST_DIR}/JobManagerStateTest.cxx
  ${CMAKE_CURRENT_LIST_DIR}/WorkerPoolTest.cxx
  ${CMAKE_CURRENT_LIST_DIR}/JobStressTest.cxx)
