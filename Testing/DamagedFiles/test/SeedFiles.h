#ifndef DamagedFilesTestSeedFiles_h
#define DamagedFilesTestSeedFiles_h

#include <filesystem>
#include <string>

namespace tarvic::testing
{

/** The harness's seed files of every format, written once per test program by the DamagedFiles
 *  program (so that no toolkit thread starts in the test's own process, which forks). */
const std::filesystem::path & TestSeedFolder();

/** The bytes of a seed file ("nrrd-raw/mask.nrrd"). */
std::string SeedBytes(const std::string & name);

} // namespace tarvic::testing

#endif
