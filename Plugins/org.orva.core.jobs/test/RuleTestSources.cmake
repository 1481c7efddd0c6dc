# The tests of the data-storage access rule, shared with the job framework's sanitizer build
# (Plugins/org.sylvar.core.jobs/test/sanitizers), where they run with the data storage.
set(ORVA_JOBS_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DataStorageAccessRuleTest.cxx
  ${CMAKE_CURRENT_LIST_DIR}/DataStorageAccessRuleStressTest.cxx)
