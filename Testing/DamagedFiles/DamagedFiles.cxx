// The project's damaged-file harness: damages seed files of every format the system reads and
// gives each damaged file to the file check and then to the workbench's and the programs' readers
// (`DamagedFiles --help` tells how; Testing/README.md tells when to run it longer).
#include "tarvicDamagedFileHarness.h"
#include "tarvicSeedFiles.h"
#include "tarvicToolkitReaders.h"

#include "tarvicFileCheck.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <stdexcept>

using namespace tarvic::testing;

int main(int argc, char ** argv)
{
  // Every run forks children that call into hundreds of libraries: with the symbols bound once,
  // here, no child binds them again (a third of a child's time otherwise). The program starts
  // itself once more to have the loader do so.
  if (std::getenv("LD_BIND_NOW") == nullptr && setenv("LD_BIND_NOW", "1", 1) == 0)
  {
    execv("/proc/self/exe", argv);
  }
  try
  {
    const HarnessOptions options = ParseHarnessOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help)
    {
      std::cout << HarnessUsage("DamagedFiles", true);
      return 0;
    }
    DamagedFileHarness harness(options, &tarvic::CheckFile, ToolkitReaderStages(), &WriteSeedFiles, "DamagedFiles");
    return harness.Run();
  }
  catch (const std::invalid_argument & error)
  {
    std::cerr << "DamagedFiles: " << error.what() << "\n" << HarnessUsage("DamagedFiles", true);
    return 2;
  }
  catch (const std::exception & error)
  {
    std::cerr << "DamagedFiles: " << error.what() << std::endl;
    return 2;
  }
}
