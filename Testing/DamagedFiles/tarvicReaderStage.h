#ifndef tarvicReaderStage_h
#define tarvicReaderStage_h

#include "tarvicDamagedFileFormat.h"
#include "tarvicHeaderPromise.h"

#include <string>
#include <vector>

namespace tarvic::testing
{

// What a stage of a damaged-file run (the check, or a reader after it) reports from its child
// process: a verdict word, a tab, and the detail.
namespace Verdict
{
constexpr const char * Accepted = "accepted"; ///< the check passed the file
constexpr const char * Refused = "refused";   ///< the check or a reader refused the file
constexpr const char * Declined =
  "declined";                             ///< a reader refused a whole file for what it holds (a 2-D image for a program)
constexpr const char * Loaded = "loaded"; ///< a reader loaded the file and its data is usable and as promised
constexpr const char * Unusable = "unusable";   ///< a reader loaded the file but its data is not usable or not as promised
constexpr const char * Memory = "memory";       ///< an allocation failed under the address-space limit
constexpr const char * Exception = "exception"; ///< the stage threw
constexpr const char * Skipped = "skipped";     ///< a stage that reads only what the reading before it loaded
} // namespace Verdict

/** One reading a file goes through once the check passed it: the workbench's, the programs'. */
struct ReaderStage
{
  std::string name;
  /** Whether this reading takes files of the format. */
  bool (*reads)(const DamagedFileFormat & format);
  /** Reads the file (a DICOM series: the file opened among its slices) in the child process, and
   *  reports a verdict: Loaded, Unusable (what does not match `promise`, or cannot be used),
   *  Refused or Declined, with the detail. */
  std::string (*read)(const DamagedFileFormat & format, const std::string & path, const HeaderPromise & promise);
  /** Run once in the harness's own process before the first child is forked, or null: loads and
   *  sets up what every reading would otherwise load and set up again in each child. Must start
   *  no thread. */
  void (*prepare)();
  /** Whether the stage reads a file only where the reading before it loaded it (Skipped
   *  otherwise): what the programs do with a file their reading refuses adds nothing. */
  bool afterLoad = false;
};

/** The verdict and its detail from a stage's report. */
inline std::pair<std::string, std::string> SplitVerdict(const std::string & message)
{
  const std::size_t tab = message.find('\t');
  return { message.substr(0, tab), tab == std::string::npos ? std::string() : message.substr(tab + 1) };
}

} // namespace tarvic::testing

#endif
