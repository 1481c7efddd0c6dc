#ifndef tarvicDamagedFileHarness_h
#define tarvicDamagedFileHarness_h

#include "tarvicChildProcessPool.h"
#include "tarvicDamagedFileFormat.h"
#include "tarvicDamagedFileTally.h"
#include "tarvicHarnessOptions.h"
#include "tarvicHeaderPromise.h"
#include "tarvicMutantRun.h"
#include "tarvicReaderStage.h"
#include "tarvicStageJudge.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvic::testing
{

/** The damaged-file runs: for each format, its seed files are read undamaged first (each must
 *  pass the check and load in every reader; their memory is the measure of the damaged files'),
 *  then damaged run by run (FileMutator), each damaged file given in a child process
 *  (ChildProcessPool) to the check (of every slice, for a DICOM series) and, where the check passes
 *  it, to each reader stage in turn; a stage that ends the child leaves the later ones to another. The verdicts are
 *  judged against the header's promise (HeaderPromise) and counted (DamagedFileTally); a failed
 *  run's damaged file is kept. */
class DamagedFileHarness
{
public:
  /** Writes the seed files of every format into a folder, in a child process. */
  using SeedWriter = std::function<void(const std::filesystem::path & folder)>;
  /** The check a file goes through first (tarvic::CheckFile): the reason it is refused, or empty. */
  using FileCheck = std::function<std::string(const std::string & path)>;

  DamagedFileHarness(HarnessOptions options, FileCheck check, std::vector<ReaderStage> stages, SeedWriter writeSeeds,
                     std::string program);

  /** Runs what the options ask; returns the exit status: 0, or 1 when a run failed. Throws
   *  std::invalid_argument for options that cannot be run. */
  int Run();

  /** What the check is looking at while the runs are made in this process (--in-process): a line
   *  naming the format, run, damage and file, for a sanitizer's death callback or a time limit's
   *  signal handler to write out. Empty between checks. */
  static const char * RunInProgress();

private:
  /** The folder of the seed files: the one given, or one the seeds are written into. */
  std::filesystem::path SeedFolder();
  void WriteSeeds(const std::filesystem::path & folder);
  /** Where a run's files are written while it runs. */
  std::filesystem::path WorkFolder(const DamagedFileFormat & format, const std::string & run) const;
  void RunFormat(const DamagedFileFormat & format, const std::vector<SeedFile> & seeds);
  /** The stages a run goes through: 0 the check, k the reader stage k - 1, for those that read its format. */
  std::vector<std::size_t> StagesOf(const MutantRun & run) const;
  std::string StageName(std::size_t stage) const;
  /** Starts a child that takes a run through its stages from the `from`-th on (its pending count
   *  raised by the caller, when the child is decided on). */
  void StartStages(const std::shared_ptr<MutantRun> & run, std::size_t from);
  /** Checks a run's files in this process. */
  void CheckHere(MutantRun & run);
  void Finish(MutantRun & run);
  std::string Rerun() const;

  HarnessOptions m_Options;
  FileCheck m_Check;
  std::vector<ReaderStage> m_Stages;
  SeedWriter m_WriteSeeds;
  std::string m_Program;
  std::unique_ptr<ChildProcessPool> m_Children;
  /** Readings to start: of runs whose check passed, each with its reader stage. */
  std::vector<std::pair<std::shared_ptr<MutantRun>, std::size_t>> m_Ready;
  DamagedFileTally m_Tally;
  StageJudge m_Judge;
};

} // namespace tarvic::testing

#endif
