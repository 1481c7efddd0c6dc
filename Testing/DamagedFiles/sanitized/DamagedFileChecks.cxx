// The damaged-file harness with the file check alone, built under AddressSanitizer
// (scripts/test-file-checks-sanitized.sh): the seed files come from the main build's harness
// (DamagedFiles --write-seeds), and every damaged file goes to the check, in a child process of
// its own or, with --in-process, one after another in this process: then the sanitizer's report of
// a fault, or the time limit, ends the process, naming the run and the file at fault.
#include "tarvicDamagedFileHarness.h"

#include "tarvicFileCheck.h"

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <stdexcept>

using namespace tarvic::testing;

namespace
{

void SayRunInProgress()
{
  const char * run = DamagedFileHarness::RunInProgress();
  if (write(STDERR_FILENO, run, std::strlen(run)) < 0)
  {
    return;
  }
}

void PastTimeLimit(int)
{
  static const char text[] = "\nDamagedFileChecks: the check ran past the time limit";
  if (write(STDERR_FILENO, text, sizeof(text) - 1) >= 0)
  {
    SayRunInProgress();
  }
  _exit(1);
}

} // namespace

int main(int argc, char ** argv)
{
  __sanitizer_set_death_callback(&SayRunInProgress);
  std::signal(SIGALRM, &PastTimeLimit);
  try
  {
    const HarnessOptions options = ParseHarnessOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help)
    {
      std::cout << HarnessUsage("DamagedFileChecks", false);
      return 0;
    }
    DamagedFileHarness harness(options, &tarvic::CheckFile, {}, nullptr, "DamagedFileChecks");
    return harness.Run();
  }
  catch (const std::invalid_argument & error)
  {
    std::cerr << "DamagedFileChecks: " << error.what() << "\n" << HarnessUsage("DamagedFileChecks", false);
    return 2;
  }
  catch (const std::exception & error)
  {
    std::cerr << "DamagedFileChecks: " << error.what() << std::endl;
    return 2;
  }
}
