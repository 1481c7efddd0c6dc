/*
 * Runs the DamagedFiles program on first use to fill a temporary folder with seed files, then
 * hands out that folder and the files' bytes.
 */
#include "SeedFiles.h"

#include "tarvicProgramRunner.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace tarvic::testing
{

const std::filesystem::path & TestSeedFolder()
{
  // The static is set up by the first call; if the lambda throws, it stays unset and the next call
  // tries again.
  static const std::unique_ptr<TemporaryFolder> folder = [] {
    auto made = std::make_unique<TemporaryFolder>("damaged-file-seeds");
    const ProgramRun run = RunProgram(DAMAGED_FILES_PROGRAM, { "--write-seeds", made->Path().string() }, made->Path());
    if (run.exitStatus != 0)
    {
      throw std::runtime_error("DamagedFiles --write-seeds failed: " + run.err);
    }
    return made;
  }();
  return folder->Path();
}

std::string SeedBytes(const std::string & name)
{
  std::ifstream in(TestSeedFolder() / name, std::ios::binary);
  if (!in)
  {
    throw std::runtime_error("no seed file " + name);
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace tarvic::testing
