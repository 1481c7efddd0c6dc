#ifndef tarvicDamagedFileTally_h
#define tarvicDamagedFileTally_h

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tarvic::testing
{

/** One failure of a damaged-file run, with what an engineer needs to redo it. */
struct DamagedFileFailure
{
  std::string format;
  std::uint64_t run = 0; ///< 0: the undamaged seed itself
  std::string seedFile;  ///< the seed the mutant was made from
  std::string mutation;
  std::string stage; ///< "check", "workbench", "programs"
  std::string kind;  ///< "signal", "time", "memory", "refused after the check passed", ...
  std::string detail;
  std::string kept; ///< where the mutant is kept
};

/** The counts of the runs of one format. */
struct FormatTally
{
  std::uint64_t runs = 0;
  std::uint64_t refused = 0;  ///< by the check (a pass)
  std::uint64_t accepted = 0; ///< by the check
  std::uint64_t declined = 0; ///< accepted, then refused by a reader for what the file holds (a pass)
  std::uint64_t failedRuns = 0;
  std::map<std::string, std::uint64_t> failures; ///< by kind
};

/** The counts and failures of a harness run, and their report. */
class DamagedFileTally
{
public:
  /** The kinds of failure, in report order. */
  static const std::vector<std::string> & Kinds();

  FormatTally & Of(const std::string & format);
  /** Adds a failure (tabs and line ends in its texts made spaces). */
  void Add(DamagedFileFailure failure);

  bool Failed() const { return !m_Failures.empty(); }
  const std::vector<DamagedFileFailure> & Failures() const { return m_Failures; }

  /** The table of counts per format, then the failures grouped by format, stage and kind with a
   *  few reproducers each (all of them in the failure list file). */
  void Report(std::ostream & out, const std::string & rerun, std::size_t examples) const;

  /** Every failure, one a line, tab-separated. */
  void WriteFailureList(const std::filesystem::path & path) const;

private:
  std::vector<std::string> m_Order;
  std::map<std::string, FormatTally> m_Formats;
  std::vector<DamagedFileFailure> m_Failures;
};

} // namespace tarvic::testing

#endif
