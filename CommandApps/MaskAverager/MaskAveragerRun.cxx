/*
 * Carries one run from parsed arguments to exit status: it opens the log, reads the image list,
 * checks the list file against the output names and then builds the average. A step that fails
 * inside the run ends in one error record and status 1. The logger comes first because each later
 * step reports through it, and closing the log has the last word on the status.
 */
#include "MaskAveragerRun.h"
#include "AverageBinaryMasks.h"
#include "MaskAveragerImageList.h"
#include "MaskAveragerMaskFiles.h"
#include "MaskAveragerOutputNames.h"

#include "tolvInitLogger.h"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cstddef>
#include <exception>

namespace maskaverager
{
namespace
{

int Fail(const std::string & message)
{
  BOOST_LOG_TRIVIAL(error) << message;
  return 1;
}

/** The cause of a failed average, for the run's last line: the average logs it first (an error, or
 *  the warning of an empty prefix), then the step that failed with it. */
std::string Cause(std::size_t earlierProblems)
{
  // Only problems logged after the first `earlierProblems` are searched. With one old warning,
  // then a new warning and a new error, the new error's message is returned; with nothing new, the
  // text is empty.
  const std::vector<tolv::LoggedProblem> problems = tolv::LoggedProblems();
  const auto first = problems.begin() + static_cast<std::ptrdiff_t>(std::min(earlierProblems, problems.size()));
  const auto error = std::find_if(first, problems.end(), [](const tolv::LoggedProblem & p) { return p.error; });
  const auto cause = error != problems.end() ? error : first;
  return cause != problems.end() ? ": " + cause->message : std::string();
}

int Run(const RunArguments & arguments)
{
  BOOST_LOG_TRIVIAL(info) << "Read Image List";
  std::vector<std::string> paths;
  std::vector<std::string> ids;
  std::vector<FamilyRecord> families;
  std::string reason;
  if (!ReadImageList(arguments.imageListFile, paths, ids, arguments.family, families, reason))
  {
    return Fail(reason);
  }
  BOOST_LOG_TRIVIAL(info) << "Image List Size: " << paths.size();
  BOOST_LOG_TRIVIAL(info) << "Image List Size: " << ids.size();

  tolv::AverageMaskParams params;
  // Set before the output names are made, because the names depend on the number of rounds; the
  // average must get the same `params`.
  params.NumberOfRounds = 10;
  if (!CheckListIsNoOutput(arguments.imageListFile, OutputNames(arguments.outputDir, ids, params.NumberOfRounds), reason))
  {
    return Fail(reason);
  }
  std::vector<std::string> outputs;
  // Counted just before the average, so that a warning from reading the list is not given as its
  // cause.
  const std::size_t earlierProblems = tolv::LoggedProblems().size();
  if (!tolv::PerformAverageBinaryMasks<MaskImageType>(paths, ids, arguments.binaryValue, arguments.outputDir, params,
                                                      outputs, arguments.outAverageModel))
  {
    return Fail("Failed to build an average binary mask" + Cause(earlierProblems));
  }
  return 0;
}

} // namespace

int RunMaskAverager(const RunArguments & arguments)
{
  if (!tolv::InitLogger(arguments.log))
  {
    return 1;
  }
  int status = 1;
  try
  {
    status = Run(arguments);
  }
  catch (const std::exception & e)
  {
    // An exception becomes an ordinary failure here, so the log is still finished below.
    status = Fail(std::string("building the average failed: ") + e.what());
  }
  return tolv::FinishLog(status);
}

} // namespace maskaverager
