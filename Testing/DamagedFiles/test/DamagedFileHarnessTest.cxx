#include "tarvicDamagedFileHarness.h"
#include "tarvicDecimalText.h"
#include "tarvicProgramRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

// A small OBJ seed and stand-in readers whose faults are known: the harness must find each, name
// it and keep what redoes it.
const std::string SquareObj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3\nf 1 3 4\n";

std::string FileText(const fs::path & path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Damaged(const std::string & path)
{
  return FileText(path) != SquareObj;
}

std::string CrashesOnDamage(const DamagedFileFormat &, const std::string & path, const HeaderPromise &)
{
  if (Damaged(path))
  {
    std::raise(SIGSEGV);
  }
  return "loaded\t";
}

std::string HangsOnDamage(const DamagedFileFormat &, const std::string & path, const HeaderPromise &)
{
  while (Damaged(path))
  {
    pause();
  }
  return "loaded\t";
}

std::string RefusesDamage(const DamagedFileFormat &, const std::string & path, const HeaderPromise &)
{
  return Damaged(path) ? "refused\tit cannot be read" : "loaded\t";
}

std::string DeclinesDamage(const DamagedFileFormat &, const std::string & path, const HeaderPromise &)
{
  return Damaged(path) ? "declined\ta 3-D image is needed" : "loaded\t";
}

std::string LoadsWhatItGets(const DamagedFileFormat &, const std::string &, const HeaderPromise & promise)
{
  return promise.damage.empty() ? "loaded\t" : "loaded\tall of it";
}

bool ReadsAll(const DamagedFileFormat &)
{
  return true;
}

std::string Passes(const std::string &)
{
  return std::string();
}

std::string RefusesDamageToo(const std::string & path)
{
  return Damaged(path) ? "damaged" : "";
}

std::string RefusesAll(const std::string &)
{
  return "refused";
}

struct Outcome
{
  int status = -1;
  std::vector<std::vector<std::string>> failures; // the failure list's rows
  std::string report;
};

using Read = std::string (*)(const DamagedFileFormat &, const std::string &, const HeaderPromise &);

Outcome RunHarness(const fs::path & folder, const DamagedFileHarness::FileCheck & check, std::vector<Read> reads,
                   std::uint64_t runs, std::uint64_t onlyRun = 0, bool lastAfterLoad = false)
{
  fs::create_directories(folder / "seeds" / "obj");
  std::ofstream(folder / "seeds" / "obj" / "square.obj") << SquareObj;
  HarnessOptions options;
  options.formats = { "obj" };
  options.runs = runs;
  options.onlyRun = onlyRun;
  options.seeds = folder / "seeds";
  options.out = folder / "out";
  options.jobs = 4;
  options.timeLimit = 1;
  std::vector<ReaderStage> stages;
  for (std::size_t k = 0; k < reads.size(); ++k)
  {
    stages.push_back({ k == 0 ? "reader" : "reader " + std::to_string(k + 1), &ReadsAll, reads[k], nullptr,
                       lastAfterLoad && k + 1 == reads.size() });
  }
  DamagedFileHarness harness(options, check, stages, nullptr, "DamagedFiles");
  Outcome outcome;
  outcome.status = harness.Run();
  std::ifstream list(folder / "out" / "failures.tsv");
  std::string line;
  std::getline(list, line); // the column names
  while (std::getline(list, line))
  {
    std::vector<std::string> fields;
    for (std::size_t begin = 0, end = 0; end != std::string::npos; begin = end + 1)
    {
      end = line.find('\t', begin);
      fields.push_back(line.substr(begin, end == std::string::npos ? end : end - begin));
    }
    outcome.failures.push_back(fields);
  }
  outcome.report = FileText(folder / "out" / "report.txt");
  return outcome;
}

TEST(DamagedFileHarness, FindsEachKindOfFailure)
{
  const struct
  {
    const char * name;
    DamagedFileHarness::FileCheck check;
    Read read;
    const char * kind; // of every run's failure; empty: no run fails
  } cases[] = {
    { "a reader that crashes", &Passes, &CrashesOnDamage, "signal" },
    { "a reader that hangs", &Passes, &HangsOnDamage, "time" },
    { "a reader that refuses what the check passed", &Passes, &RefusesDamage, "refused after the check passed" },
    { "a reader that declines a whole file", &Passes, &DeclinesDamage, "" },
    { "a check that refuses the damage", &RefusesDamageToo, &CrashesOnDamage, "" },
  };
  for (const auto & c : cases)
  {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder("damaged-file-harness");
    const Outcome outcome = RunHarness(folder.Path(), c.check, { c.read }, 6);
    if (std::string(c.kind).empty())
    {
      EXPECT_EQ(outcome.status, 0) << outcome.report;
      EXPECT_TRUE(outcome.failures.empty()) << outcome.report;
      continue;
    }
    EXPECT_EQ(outcome.status, 1);
    ASSERT_EQ(outcome.failures.size(), 6u) << outcome.report;
    for (const auto & failure : outcome.failures)
    {
      ASSERT_EQ(failure.size(), 8u);
      EXPECT_EQ(failure[0], "obj");
      EXPECT_EQ(failure[4], "reader");
      EXPECT_EQ(failure[5], c.kind);
      // The damaged file is kept, and it is damaged.
      EXPECT_TRUE(Damaged(failure[7])) << failure[7];
    }
  }
}

// A reader that ends the child leaves the next reader to a child of its own: every run is read by
// both, and counted once.
TEST(DamagedFileHarness, ReadsOnAfterAReaderCrashed)
{
  TemporaryFolder folder("damaged-file-harness");
  const Outcome outcome = RunHarness(folder.Path(), &Passes, { &CrashesOnDamage, &RefusesDamage }, 6);
  std::map<std::string, int> kinds;
  for (const auto & failure : outcome.failures)
  {
    ++kinds[failure[4] + ": " + failure[5]];
  }
  EXPECT_EQ(kinds,
            (std::map<std::string, int>{ { "reader: signal", 6 }, { "reader 2: refused after the check passed", 6 } }));
  EXPECT_NE(outcome.report.find("\nobj                        6        0         6"), std::string::npos) << outcome.report;
}

// A stage that reads only what the reading before it loaded (the programs run on a file) is
// skipped where that reading refused the file, and runs where it loaded it (the undamaged seed).
TEST(DamagedFileHarness, RunsAStageAfterALoadOnly)
{
  TemporaryFolder folder("damaged-file-harness");
  const Outcome outcome = RunHarness(folder.Path(), &Passes, { &DeclinesDamage, &CrashesOnDamage }, 6, 0, true);
  EXPECT_EQ(outcome.status, 0) << outcome.report;
  EXPECT_TRUE(outcome.failures.empty()) << outcome.report;

  TemporaryFolder unskipped("damaged-file-harness");
  const Outcome crashed = RunHarness(unskipped.Path(), &Passes, { &LoadsWhatItGets, &CrashesOnDamage }, 6, 0, true);
  std::size_t signals = 0;
  for (const auto & failure : crashed.failures)
  {
    signals += failure[4] == "reader 2" && failure[5] == "signal";
  }
  EXPECT_EQ(signals, 6u) << crashed.report;
}

// A file that cannot hold what it promises fails when it loads; a seed that the check refuses is
// a failure of its own.
TEST(DamagedFileHarness, JudgesByWhatTheFilePromises)
{
  TemporaryFolder loads("damaged-file-harness");
  const Outcome loaded = RunHarness(loads.Path(), &Passes, { &LoadsWhatItGets }, 40);
  std::size_t unpromised = 0;
  for (const auto & failure : loaded.failures)
  {
    EXPECT_EQ(failure[5], "not as promised");
    unpromised += failure[6].rfind("it loaded although its line", 0) == 0;
  }
  EXPECT_GT(unpromised, 0u) << loaded.report;

  TemporaryFolder refuses("damaged-file-harness");
  const Outcome refused = RunHarness(refuses.Path(), &RefusesAll, { &LoadsWhatItGets }, 3);
  EXPECT_EQ(refused.status, 1);
  ASSERT_EQ(refused.failures.size(), 1u);
  EXPECT_EQ(refused.failures[0][1], "0");
  EXPECT_EQ(refused.failures[0][5], "seed refused");
}

// A failure is redone from its seed and run number alone: the same damaged file, the same failure.
TEST(DamagedFileHarness, RedoesOneRun)
{
  TemporaryFolder all("damaged-file-harness");
  const Outcome outcome = RunHarness(all.Path(), &Passes, { &CrashesOnDamage }, 8);
  ASSERT_EQ(outcome.failures.size(), 8u);
  const std::vector<std::string> & failure = outcome.failures[5];
  const std::string kept = FileText(failure[7]);

  TemporaryFolder one("damaged-file-harness");
  const Outcome redone = RunHarness(one.Path(), &Passes, { &CrashesOnDamage }, 8, std::stoull(failure[1]));
  EXPECT_EQ(redone.status, 1);
  const fs::path keptAgain = one.Path() / "out" / "failures" / "obj" / failure[1] / "square.obj";
  EXPECT_EQ(FileText(keptAgain), kept);
}

// A result holding a number that is not finite is found however the program's library wrote it,
// and a word that only looks like one is not.
TEST(DamagedFileHarness, FindsNonFiniteNumbersInResults)
{
  const struct
  {
    const char * text;
    const char * found;
  } cases[] = {
    { "model 0.5 -0.25 inf ***", "\"inf\" at byte 16" },
    { "1,a.nrrd,a.nrrd,630,630,-nan,0,0", "\"-nan\"" },
    { "POINTS 3 double\n0 0 0 1 1 1 Infinity 0 0", "\"Infinity\"" },
    { "x nan(0x8000000000000) y", "\"nan(0x8000000000000)\"" },
    { "-1.#INF", "\"-1.#INF\"" },
    { "NaN", "\"NaN\"" },
    { "infinite information, nano 1e308 -0 nanometres", "" },
    { "", "" },
  };
  for (const auto & c : cases)
  {
    const std::string found = NonFiniteNumber(c.text);
    if (std::string(c.found).empty())
    {
      EXPECT_EQ(found, "") << c.text;
    }
    else
    {
      EXPECT_NE(found.find(c.found), std::string::npos) << c.text << ": " << found;
    }
  }
}

} // namespace
