#ifndef tarvicHarnessOptions_h
#define tarvicHarnessOptions_h

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvic::testing
{

/** What a run of the damaged-file harness is asked to do (its command line). */
struct HarnessOptions
{
  std::vector<std::string> formats; ///< empty: every format
  std::uint64_t runs = 300;         ///< mutants per format
  std::uint64_t seed = 1;
  std::uint64_t onlyRun = 0; ///< not 0: that run alone, told in detail, its mutant kept
  std::filesystem::path out = "damaged-files";
  std::filesystem::path seeds;      ///< take the seed files from here instead of writing them
  std::filesystem::path writeSeeds; ///< write the seed files here and stop
  unsigned jobs = 2;
  double timeLimit = 10;    ///< seconds per stage of a run
  double memoryLimit = 100; ///< megabytes a stage may take above its reading of the seed
  /** The check alone, in this process, one file after another (under a sanitizer, whose report of
   *  a fault ends the process): no child per file. */
  bool inProcess = false;
  bool list = false;
  bool help = false;
};

/** The options of the command line; throws std::invalid_argument naming the option at fault. */
HarnessOptions ParseHarnessOptions(const std::vector<std::string> & arguments);

/** The command line's help. */
std::string HarnessUsage(const std::string & program, bool withReaders);

} // namespace tarvic::testing

#endif
