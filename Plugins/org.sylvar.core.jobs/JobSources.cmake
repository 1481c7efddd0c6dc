# The sources of the job framework, apart from the plug-in's activator. Shared by the plug-in's
# build and by the small sanitizer build of its tests (test/sanitizers).
set(SYLVAR_JOBS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(SYLVAR_JOBS_SOURCES
  ${SYLVAR_JOBS_DIR}/src/sylvIJobChangeListener.cxx
  ${SYLVAR_JOBS_DIR}/src/sylvIJobManager.cxx
  ${SYLVAR_JOBS_DIR}/src/sylvISchedulingRule.cxx
  ${SYLVAR_JOBS_DIR}/src/sylvInternalJob.cxx
  ${SYLVAR_JOBS_DIR}/src/sylvJob.cxx
  ${SYLVAR_JOBS_DIR}/src/sylvJobChangeEvent.cxx
  ${SYLVAR_JOBS_DIR}/src/sylvJobExceptions.cxx
  ${SYLVAR_JOBS_DIR}/src/sylvJobManager.cxx
  ${SYLVAR_JOBS_DIR}/src/sylvJobStatus.cxx
  ${SYLVAR_JOBS_DIR}/src/sylvNullProgressMonitor.cxx
  ${SYLVAR_JOBS_DIR}/src/sylvProgressProvider.cxx
  ${SYLVAR_JOBS_DIR}/src/sylvQualifiedName.cxx
  ${SYLVAR_JOBS_DIR}/src/internal/sylvDummyJob.cxx
  ${SYLVAR_JOBS_DIR}/src/internal/sylvJobFailure.cxx
  ${SYLVAR_JOBS_DIR}/src/internal/sylvJobListeners.cxx
  ${SYLVAR_JOBS_DIR}/src/internal/sylvJobQueue.cxx
  ${SYLVAR_JOBS_DIR}/src/internal/sylvNullRule.cxx
  ${SYLVAR_JOBS_DIR}/src/internal/sylvWorker.cxx
  ${SYLVAR_JOBS_DIR}/src/internal/sylvWorkerPool.cxx)
set(SYLVAR_JOBS_INCLUDE_DIRS ${SYLVAR_JOBS_DIR}/src ${SYLVAR_JOBS_DIR}/src/internal)
