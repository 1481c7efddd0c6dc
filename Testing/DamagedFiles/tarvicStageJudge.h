#ifndef tarvicStageJudge_h
#define tarvicStageJudge_h

#include "tarvicChildProcessPool.h"
#include "tarvicDamagedFileTally.h"
#include "tarvicHarnessOptions.h"
#include "tarvicMutantRun.h"

#include <map>
#include <string>
#include <utility>

namespace tarvic::testing
{

/** Judges how each stage of a run went, counts its verdicts and records its failures:
 *  - a signal, a run past the time limit, an allocation that failed or a peak memory more than the
 *    limit above the stage's reading of the undamaged seed, an exit, an exception: failures;
 *  - the check's refusal: a pass; its acceptance sends the file on to the readers;
 *  - a reader's loading: a pass when what it loaded is as the header promised and the harness
 *    found no damage in the file, a failure otherwise; its refusal: a failure of the check, which
 *    passed the file, but for a refusal of a whole file for what it holds (Declined);
 *  - anything but a pass of an undamaged seed: a failure of its own ("seed refused").
 *  Run 0 of each seed, judged first, gives each stage its measure of memory. */
class StageJudge
{
public:
  StageJudge(const HarnessOptions & options, DamagedFileTally & tally);

  /** The failure kind and detail of a stage's ending (an empty kind: no failure), the verdict
   *  counted; with --run, what the stage said is kept in the run's telling. */
  std::pair<std::string, std::string> Judge(MutantRun & run, const std::string & stage, const ChildEnding & ending);

  /** Records a failure of the run in that stage. */
  void Fail(MutantRun & run, const std::string & stage, const std::string & kind, const std::string & detail);

  /** The end of what a child wrote to standard error: its last line, in brackets, or empty. */
  static std::string LastWords(const std::string & errorTail);

private:
  std::pair<std::string, std::string> Assess(MutantRun & run, const std::string & stage, const ChildEnding & ending);

  const HarnessOptions & m_Options;
  DamagedFileTally & m_Tally;
  /** The peak memory of each seed's reading in each stage, in kilobytes. */
  std::map<std::string, long> m_SeedPeaks;
};

} // namespace tarvic::testing

#endif
