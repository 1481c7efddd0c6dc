/*
 * Turns the harness's command line into HarnessOptions and writes the matching help. The parser
 * goes through the arguments once, left to right: a flag stands alone, any other option takes the
 * argument after it, and numbers go through two helpers that throw with the option's name. An
 * option given twice keeps its last value, and one not given keeps the default of the struct. The
 * help is plain text, so a new option or default has to be changed there as well.
 */
#include "tarvicHarnessOptions.h"

#include "tarvicDecimalText.h"

#include <stdexcept>

namespace tarvic::testing
{
namespace
{

// The text is read as a signed number, so the largest value is 2^63-1. The comparison is made
// while it is still signed: "-1" is refused here, where a cast first would turn it into 2^64-1.
std::uint64_t WholeNumber(const std::string & option, const std::string & text, std::uint64_t lowest)
{
  std::int64_t value = 0;
  if (!ReadWholeNumber(text, value) || value < static_cast<std::int64_t>(lowest))
  {
    throw std::invalid_argument(option + " needs a whole number of at least " + std::to_string(lowest) + ", not \"" + text +
                                "\"");
  }
  return static_cast<std::uint64_t>(value);
}

double PositiveNumber(const std::string & option, const std::string & text)
{
  double value = 0;
  // Zero is refused along with negative numbers, so a limit cannot be switched off by giving 0.
  if (!ReadDecimal(text, value) || value <= 0)
  {
    throw std::invalid_argument(option + " needs a positive number, not \"" + text + "\"");
  }
  return value;
}

} // namespace

// Format names are stored as given, and combinations of options are not checked. "--help" does not
// end the parsing, so a wrong argument after it still throws.
HarnessOptions ParseHarnessOptions(const std::vector<std::string> & arguments)
{
  HarnessOptions options;
  for (std::size_t k = 0; k < arguments.size(); ++k)
  {
    const std::string & option = arguments[k];
    // The flags come before the test for a following value, so that "--list" may be the last
    // argument.
    if (option == "--help" || option == "-h")
    {
      options.help = true;
      continue;
    }
    if (option == "--list")
    {
      options.list = true;
      continue;
    }
    if (option == "--in-process")
    {
      options.inProcess = true;
      continue;
    }
    if (k + 1 >= arguments.size())
    {
      // A last argument "--runs" gives "--runs needs a value", while "abc" gives "unexpected
      // argument abc".
      throw std::invalid_argument(option.rfind("--", 0) == 0 ? option + " needs a value" : "unexpected argument " + option);
    }
    // The next argument is taken whatever it looks like: "--out --list" names a folder "--list".
    // Advancing k keeps the loop from reading the value as an option.
    const std::string & value = arguments[++k];
    if (option == "--formats")
    {
      options.formats.clear();
      // Empty names are dropped: in "A,,B" the ends found are 1, 2 and 4 (the size, when no comma
      // is left), which gives "A" and "B". An empty value leaves the list empty, which stands for
      // every format.
      for (std::size_t begin = 0; begin <= value.size();)
      {
        const std::size_t end = std::min(value.find(',', begin), value.size());
        if (end > begin)
        {
          options.formats.push_back(value.substr(begin, end - begin));
        }
        begin = end + 1;
      }
    }
    else if (option == "--runs")
      options.runs = WholeNumber(option, value, 1);
    else if (option == "--seed")
      options.seed = WholeNumber(option, value, 0);
    else if (option == "--run")
      options.onlyRun = WholeNumber(option, value, 1);
    else if (option == "--out")
      options.out = value;
    else if (option == "--seeds")
      options.seeds = value;
    else if (option == "--write-seeds")
      options.writeSeeds = value;
    else if (option == "--jobs")
      options.jobs = static_cast<unsigned>(std::min<std::uint64_t>(WholeNumber(option, value, 1), 64));
    else if (option == "--time-limit")
      options.timeLimit = PositiveNumber(option, value);
    else if (option == "--memory-limit")
      options.memoryLimit = PositiveNumber(option, value);
    else
      throw std::invalid_argument("unknown option " + option);
  }
  return options;
}

// With readers, the help tells of the readers' stage and "--write-seeds"; without them, of
// "--in-process" instead.
std::string HarnessUsage(const std::string & program, bool withReaders)
{
  std::string usage =
    "Usage: " + program +
    " [options]\n"
    "Damages seed files of every format the system reads (bit flips; inserted, deleted and repeated\n"
    "bytes; files cut short; header numbers set to 0, -1, 2^31-1, 2^32, NaN, 1e308 and the like; header\n"
    "values thousands of characters long) and gives each damaged file, in a child process of its own,\n"
    "to the project's file check" +
    std::string(withReaders ? " and then, where the check passes it, to the workbench's and the\n"
                              "programs' readers"
                            : "") +
    ". A failure is a signal, a run past the time limit, memory past the\n"
    "limit, an exception or exit of the stage, or a file the check passed that a reader then refused,\n"
    "loaded other than its header promises, or loaded although it cannot hold what it promises.\n"
    "Exits 1 when a run failed.\n\n"
    "  --formats A,B,...     the formats to damage (default all; --list shows them)\n"
    "  --runs N              damaged files per format (default 300)\n"
    "  --seed S              the seed of the damage (default 1): the same seed, format and run number\n"
    "                        always give the same damaged file\n"
    "  --run R               run R alone (with --formats naming one format), told stage by stage,\n"
    "                        its damaged file kept\n"
    "  --out DIR             where the report, the failure list and the kept damaged files go\n"
    "                        (default ./damaged-files)\n"
    "  --seeds DIR           take the seed files from DIR/<format>/ (a DICOM series: a folder each)\n" +
    std::string(withReaders
                  ? "  --write-seeds DIR     write the seed files (generated fixtures, and small real files of the\n"
                    "                        shared data where it is present) into DIR and stop\n"
                  : "") +
    "  --jobs J              child processes at a time (default 2)\n" +
    std::string(withReaders ? ""
                            : "  --in-process          check the files in this process, one after another, no child each\n"
                              "                        (a fault ends the run with its report and the file at fault)\n") +
    "  --time-limit S        seconds a stage may take (default 10)\n"
    "  --memory-limit MB     megabytes a stage may take beyond its reading of the undamaged seed\n"
    "                        (default 100)\n";
  return usage;
}

} // namespace tarvic::testing
