# The sources of the damaged-file harness that need no toolkit: the damage, the harness's own
# reading of what a header promises, the child processes, the runs and their report. Shared by the
# main build (CMakeLists.txt) and the address-sanitizer build of the checks (sanitized/).
set(TARVIC_DAMAGED_FILE_HARNESS_SOURCES
  tarvicDamagedFileFormat.cxx
  tarvicCompressedBytes.cxx
  tarvicDicomElements.cxx
  tarvicFileFields.cxx
  tarvicFileMutator.cxx
  tarvicImageStructureDamage.cxx
  tarvicDicomStructureDamage.cxx
  tarvicCoordinateDamage.cxx
  tarvicVoxelValues.cxx
  tarvicDecimalText.cxx
  tarvicHeaderPromise.cxx
  tarvicImagePromise.cxx
  tarvicMeshPromise.cxx
  tarvicDicomPromise.cxx
  tarvicChildProcessPool.cxx
  tarvicDamagedFileTally.cxx
  tarvicMutantRun.cxx
  tarvicStageJudge.cxx
  tarvicHarnessOptions.cxx
  tarvicDamagedFileHarness.cxx)
