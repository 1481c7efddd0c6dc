/*
 * Runs a small logging program as a separate process in a temporary folder and examines what it
 * leaves behind: the log files, its error output and its exit status. Each test passes a stem
 * followed by the records to write, then gathers the files with LogFiles. The cases cover file
 * naming, record layout, appending, unusual stems, a write that fails and folders that are missing
 * or cannot be made.
 */
#include "tarvicProgramRunner.h"
#include "tolvInitLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

// Searches subfolders too and compares only the last extension, so "log.txt_<time>.0.log" counts.
// The order of the result is unspecified, and a missing folder throws.
std::vector<fs::path> LogFiles(const fs::path & folder)
{
  std::vector<fs::path> files;
  for (const auto & entry : fs::recursive_directory_iterator(folder))
  {
    if (entry.path().extension() == ".log")
    {
      files.push_back(entry.path());
    }
  }
  return files;
}

// The pattern has no anchors, so it finds the record inside longer text; the fraction of a second
// must have six digits.
const std::regex RecordLine(
  R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{6}\] \(0x[0-9a-f]+\) \[info\] \[\] Read parameters & data)");

TEST(ToolLog, FileNameFollowsTheStemAndRecordsHaveTheirLayout)
{
  TemporaryFolder folder("log");
  fs::create_directory(folder / "run");
  const ProgramRun run = RunProgram(BuiltProgram("LogTestProgram"),
                                    { (folder / "run" / "log.txt").string(), "Read parameters & data" }, folder.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto files = LogFiles(folder.Path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].parent_path(), folder / "run");
  EXPECT_TRUE(
    std::regex_match(files[0].filename().string(), std::regex(R"(log\.txt_\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.0\.log)")))
    << files[0];
  const std::string text = ReadText(files[0]);
  // The whole text must match with a line feed only at its end, which proves that the file holds
  // exactly one record.
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[[^\n]*\n)"))) << text;
  EXPECT_TRUE(std::regex_search(text, RecordLine)) << text;
  EXPECT_TRUE(std::regex_search(run.err, RecordLine)) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(ToolLog, SecondRunAppendsToTheSameFile)
{
  TemporaryFolder folder("log");
  // Both runs open the file within one second unless the clock turns over between them; retry then.
  for (int attempt = 0; attempt < 3; ++attempt)
  {
    // Files of an earlier attempt are removed first; otherwise they would be counted and a shared
    // file could not be recognised.
    for (const auto & file : LogFiles(folder.Path()))
    {
      fs::remove(file);
    }
    RunProgram(BuiltProgram("LogTestProgram"), { "stem", "first" }, folder.Path());
    RunProgram(BuiltProgram("LogTestProgram"), { "stem", "second" }, folder.Path());
    const auto files = LogFiles(folder.Path());
    if (files.size() != 1)
    {
      continue;
    }
    const std::string text = ReadText(files[0]);
    // The bracket before and the line feed after tie the match to a whole message at the end of a
    // record.
    const auto first = text.find("] first\n");
    const auto second = text.find("] second\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
    return;
  }
  FAIL() << "two runs never shared one log file";
}

TEST(ToolLog, PlaceholderCharactersInTheStemAreLiteral)
{
  TemporaryFolder folder("log");
  const ProgramRun run = RunProgram(BuiltProgram("LogTestProgram"), { "100%Y \"q\"", "hello" }, folder.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto files = LogFiles(folder.Path());
  ASSERT_EQ(files.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // time that follows is unknown, and "%Y" must not have become a year.
  EXPECT_EQ(files[0].filename().string().rfind("100%Y \"q\"_", 0), 0u) << files[0];
}

TEST(ToolLog, QuotesAroundTheWholeStemBelongToNoFileName)
{
  // The programs' default stems are written with quotes, such as "MeshScaler.log" with its quotes.
  TemporaryFolder folder("log");
  const ProgramRun run = RunProgram(BuiltProgram("LogTestProgram"), { "\"MeshScaler.log\"", "hello" }, folder.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto files = LogFiles(folder.Path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("MeshScaler.log_", 0), 0u) << files[0];
}

TEST(ToolLog, ALogThatCannotBeWrittenWholeFailsTheRun)
{
  // A file size limit stands in for a full disk: the writes beyond it fail.
  TemporaryFolder folder("log");
  const std::string record(4000, 'x');
  // The limit of 2 blocks is 1024 or 2048 bytes, depending on the shell's block size, so even the
  // first record of 4000 characters exceeds it. Ignoring XFSZ, which exec preserves, makes the
  // write return an error instead of killing the process. After "-c", the program becomes $0 and
  // the stem and records become $@.
  const ProgramRun run = RunProgram("/bin/sh",
                                    { "-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\"",
                                      BuiltProgram("LogTestProgram").string(), "full", record, record },
                                    folder.Path());
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  // Only the text from the last "error: " onwards is judged, since the records may reach the error
  // output as well.
  const std::string last = run.err.substr(run.err.rfind("error: "));
  EXPECT_EQ(last.rfind("error: the log \"" + (folder / "full_").string(), 0), 0u) << last;
  EXPECT_NE(last.find("could not be written whole"), std::string::npos) << last;
}

TEST(ToolLog, StemWhoseFolderCannotBeMadeFailsWithOneLine)
{
  TemporaryFolder folder("log");
  std::ofstream(folder / "file.txt") << "kept\n";
  // A regular file stands where the stem needs a folder, so "file.txt/sub" cannot be created. The
  // file must keep its content.
  const ProgramRun run = RunProgram(BuiltProgram("LogTestProgram"), { "file.txt/sub/log", "hello" }, folder.Path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("the folder \"file.txt/sub\" of the log \"file.txt/sub/log\" cannot be made"), std::string::npos)
    << run.err;
  EXPECT_EQ(ReadText(folder / "file.txt"), "kept\n");
  EXPECT_TRUE(LogFiles(folder.Path()).empty());

  // The counterpart: two missing folder levels are created when nothing blocks them.
  const ProgramRun made = RunProgram(BuiltProgram("LogTestProgram"), { "new/deeper/log", "hello" }, folder.Path());
  EXPECT_EQ(made.exitStatus, 0) << made.err;
  EXPECT_EQ(LogFiles(folder / "new" / "deeper").size(), 1u);
}

} // namespace
