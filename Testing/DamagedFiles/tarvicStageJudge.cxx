/*
 * Decides from how a child process ended, and from the verdict it reported, whether a stage of a
 * run failed. The answer is a pair of failure kind and detail; an empty kind means no failure,
 * even where a detail is given. Judging does not record a failure: that is a separate call, which
 * marks the run and adds it to the tally. Run 0 of a seed should be judged before its damaged
 * runs, because its peak memory is the baseline they are measured against.
 */
#include "tarvicStageJudge.h"

#include "tarvicReaderStage.h"

#include <csignal>
#include <sstream>

namespace fs = std::filesystem;

namespace tarvic::testing
{
namespace
{

std::string SignalName(int signal)
{
  switch (signal)
  {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGKILL:
      return "SIGKILL";
    default:
      return "signal " + std::to_string(signal);
  }
}

} // namespace

StageJudge::StageJudge(const HarnessOptions & options, DamagedFileTally & tally)
  : m_Options(options)
  , m_Tally(tally)
{
}

// Gives the last line of the error text in brackets, ready to append: "start\nbad size \n" becomes
// " (bad size)". Text that is empty or only blanks and newlines gives an empty string, and a long
// line is cut to its first 200 characters.
std::string StageJudge::LastWords(const std::string & errorTail)
{
  std::string text = errorTail;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
  {
    text.pop_back();
  }
  const std::size_t line = text.rfind('\n');
  text = line == std::string::npos ? text : text.substr(line + 1);
  return text.empty() ? std::string() : " (" + text.substr(0, 200) + ")";
}

std::pair<std::string, std::string> StageJudge::Judge(MutantRun & run, const std::string & stage, const ChildEnding & ending)
{
  const auto failure = Assess(run, stage, ending);
  // An `onlyRun` of 0 stands for no single run chosen, so the account below is kept only for a run
  // told in detail.
  if (m_Options.onlyRun != 0)
  {
    const auto said = SplitVerdict(ending.message);
    std::ostringstream told;
    told << stage << ": ";
    if (failure.first.empty())
    {
      told << said.first << (said.second.empty() ? "" : ": ") << said.second;
    }
    else
    {
      told << "FAILED, " << failure.first << ": " << failure.second;
    }
    told << " [" << ending.peakKilobytes / 1024 << " MB, " << ending.seconds << " s]";
    if (!ending.errorTail.empty())
    {
      told << "\n  standard error:\n" << ending.errorTail;
    }
    run.told.push_back(told.str());
  }
  return failure;
}

// The order of the tests matters. A signal or timeout is settled first, then memory and exit
// status, and the reported verdict counts only after a normal exit with status 0. Each return
// before the tally leaves the run uncounted as refused or accepted.
std::pair<std::string, std::string> StageJudge::Assess(MutantRun & run, const std::string & stage,
                                                       const ChildEnding & ending)
{
  const auto said = SplitVerdict(ending.message);
  // Such as "obj/0/check": the baseline is kept per format, seed and stage, as each reading has
  // its own cost.
  const std::string peakKey = run.format->name + "/" + std::to_string(run.seedIndex) + "/" + stage;
  // A seed run that was killed or timed out sets no baseline, since its peak may not be that of a
  // full reading.
  if (run.run == 0 && ending.kind == ChildEnding::Kind::Exited)
  {
    m_SeedPeaks[peakKey] = ending.peakKilobytes;
  }
  switch (ending.kind)
  {
    case ChildEnding::Kind::Signalled:
      return { "signal", SignalName(ending.code) + LastWords(ending.errorTail) };
    case ChildEnding::Kind::TimedOut:
      return { "time", "still running after " + std::to_string(m_Options.timeLimit) + " s" };
    case ChildEnding::Kind::Exited:
      break;
  }
  // Tested before the exit status, or running out of memory would be reported as a plain "exit".
  if (ending.code == ChildProcessPool::OutOfMemoryStatus || said.first == Verdict::Memory)
  {
    return { "memory", "an allocation failed under the address-space limit" };
  }
  if (ending.code != 0)
  {
    return { "exit", "it exited with status " + std::to_string(ending.code) + LastWords(ending.errorTail) };
  }
  if (said.first == Verdict::Exception)
  {
    return { "exception", said.second };
  }
  const auto seedPeak = m_SeedPeaks.find(peakKey);
  // The limit is on growth over the seed, in megabytes. With a limit of 100, a seed at 50,000 kB
  // and a run at 160,000 kB differ by 110,000 kB, above 102,400, and the run fails. Without a
  // baseline the test is passed over.
  if (run.run != 0 && seedPeak != m_SeedPeaks.end() &&
      ending.peakKilobytes - seedPeak->second > static_cast<long>(m_Options.memoryLimit * 1024))
  {
    return { "memory", "its peak memory was " + std::to_string(ending.peakKilobytes / 1024) + " MB, " +
                         std::to_string((ending.peakKilobytes - seedPeak->second) / 1024) +
                         " MB above its reading of the seed" };
  }
  FormatTally & tally = m_Tally.Of(run.format->name);
  if (stage == "check")
  {
    if (said.first == Verdict::Refused)
    {
      // The comparison adds 1 for a damaged run and 0 for the seed. Refusing a damaged file is a
      // good outcome, so its kind stays empty; refusing the seed is a failure.
      tally.refused += run.run != 0;
      return { run.run == 0 ? "seed refused" : "", said.second };
    }
    if (said.first == Verdict::Accepted)
    {
      tally.accepted += run.run != 0;
      return { "", "" };
    }
    return { "exit", "it said \"" + ending.message.substr(0, 200) + "\"" };
  }
  if (said.first == Verdict::Skipped)
  {
    return { "", "" };
  }
  if (said.first == Verdict::Loaded)
  {
    // Here loading is itself the failure: the promise already names damage that should have
    // stopped the reader.
    if (!run.promise.damage.empty())
    {
      return { "not as promised", "it loaded although " + run.promise.damage };
    }
    return { "", "" };
  }
  if (said.first == Verdict::Declined)
  {
    // Unlike a refusal, declining is no failure for a damaged run; the flag keeps it apart from a
    // file that loaded.
    run.declined = true;
    return { run.run == 0 ? "seed refused" : "", said.second };
  }
  if (said.first == Verdict::Refused)
  {
    return { "refused after the check passed", said.second };
  }
  if (said.first == Verdict::Unusable)
  {
    return { "not as promised", said.second };
  }
  // Reached by a word no branch knows, or by an empty message from a child that exited with 0
  // without reporting.
  return { "exit", "it said \"" + ending.message.substr(0, 200) + "\"" };
}

void StageJudge::Fail(MutantRun & run, const std::string & stage, const std::string & kind, const std::string & detail)
{
  run.failed = true;
  DamagedFileFailure failure;
  failure.format = run.format->name;
  failure.run = run.run;
  failure.seedFile = run.seedName;
  failure.mutation = run.run == 0 ? "undamaged" : run.mutation;
  failure.stage = stage;
  // Any failure of an undamaged seed is the seed's (the check or a reader refuses a good file).
  failure.kind = run.run == 0 && kind != "seed damaged" ? "seed refused" : kind;
  // When the kind was replaced, the first one moves into the detail: "memory" on run 0 becomes
  // "seed refused" with "memory: " before the detail. "seed damaged" and "seed refused" pass
  // unchanged.
  failure.detail = run.run == 0 && kind != failure.kind ? kind + ": " + detail : detail;
  const fs::path kept = m_Options.out / "failures" / run.format->name / std::to_string(run.run);
  failure.kept = (kept / run.opened.filename()).string();
  m_Tally.Add(failure);
}

} // namespace tarvic::testing
