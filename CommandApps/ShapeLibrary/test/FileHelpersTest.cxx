/*
 * Checks the helpers that read list files, quote text for tables and messages, write through a
 * temporary file, and keep track of which files a run may write or has to remove. The tests work
 * on real files, folders and links, each in a temporary folder of its own. WriteBytes lays down
 * exact bytes and the results are compared with what the helper should return or leave on disk.
 * Failing calls are checked for their side effects as well as for their result.
 */
#include "tarvicProgramRunner.h"
#include "tolvCreatedOutputs.h"
#include "tolvCsvField.h"
#include "tolvListFile.h"
#include "tolvOneLine.h"
#include "tolvOutputGuard.h"
#include "tolvWriteThroughTemporary.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

using namespace tarvic::testing;

namespace
{

// Binary mode keeps "\r\n" and the other bytes as given on every platform. The stream is a
// temporary that closes at the end of the statement, so the file is complete when the next line of
// a test reads it.
void WriteBytes(const std::filesystem::path & path, const std::string & bytes)
{
  std::ofstream(path, std::ios::binary) << bytes;
}

// A line feed always opens another line, so "a,1\nb,2\n" gives three lines with an empty last one,
// and an empty file gives one empty line. A carriage return is dropped at the end of a line, even
// at the end of the file. Lines of blanks and tabs come back as they are.
TEST(ListFile, LineEndsEmptyLinesAndByteOrderMark)
{
  TemporaryFolder folder("list");
  struct Case
  {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
    { "a,1\nb,2\n", { "a,1", "b,2", "" } },
    { "a,1\r\nb,2\r\n", { "a,1", "b,2", "" } },
    { "a,1\r\n\r\nb,2", { "a,1", "", "b,2" } },
    { "a,1\r", { "a,1" } },
    { "", { "" } },
    { "\xef\xbb\xbf"
      "a,1\r\nb,2",
      { "a,1", "b,2" } },       // a byte-order mark is passed over
    { "\xef\xbb\xbf", { "" } }, // once, at the start only:
    { "a,1\n\xef\xbb\xbf"
      "b,2",
      { "a,1", "\xef\xbb\xbf"
               "b,2" } }, // later it is text
    { "caf\xc3\xa9,1", { "caf\xc3\xa9,1" } },
    { "a,1\n\t \r\nb,2\n\t", { "a,1", "\t ", "b,2", "\t" } }, // blank lines of tabs are no entries
  };
  for (const auto & c : cases)
  {
    WriteBytes(folder / "list.txt", c.bytes);
    // Both outputs start with old content to show that a successful read replaces the lines and
    // clears the problem.
    std::vector<std::string> lines{ "stale" };
    std::string problem = "stale";
    ASSERT_TRUE(tolv::ReadListFileLines((folder / "list.txt").string(), lines, problem)) << problem;
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(problem, "");
  }
  std::vector<std::string> lines;
  std::string problem = "stale";
  // A file that cannot be opened gives false with an empty problem, which tells it apart from a
  // file refused for its content, where the problem has text.
  EXPECT_FALSE(tolv::ReadListFileLines((folder / "missing.txt").string(), lines, problem));
  EXPECT_EQ(problem, "");
  // Empty fields are kept, so two commas give three fields and an empty text gives one.
  EXPECT_EQ(tolv::SplitListFields("x,,y"), (std::vector<std::string>{ "x", "", "y" }));
  EXPECT_EQ(tolv::SplitListFields(""), (std::vector<std::string>{ "" }));
}

TEST(ListFile, ControlCharactersAreRefusedNamingTheLine)
{
  TemporaryFolder folder("list");
  const std::pair<std::string, std::string> cases[] = {
    { std::string("a,1\nS0\0,2\n", 10), "line 2 holds the control character \\x00" },
    { "a\tb,1", "line 1 holds the control character \\t" },
    { "a,1\r\nb,2\r\n\r\nc\rd,3", "line 4 holds the control character \\r" }, // a CR inside a line
    { "\xef\xbb\xbf"
      "a,1\n\x1b[2Jb,2",
      "line 2 holds the control character \\x1b" },
    { "a,1\nb\x7f,2", "line 2 holds the control character \\x7f" },
  };
  for (const auto & [bytes, message] : cases)
  {
    WriteBytes(folder / "list.txt", bytes);
    std::vector<std::string> lines{ "kept" };
    std::string problem;
    EXPECT_FALSE(tolv::ReadListFileLines((folder / "list.txt").string(), lines, problem));
    // Finding the message at position 0 means that the problem starts with it; what follows is
    // left open.
    EXPECT_EQ(problem.rfind(message, 0), 0u) << problem;
    // A refusal must not hand out part of the list, so the caller's lines stay untouched.
    EXPECT_EQ(lines, std::vector<std::string>{ "kept" });
  }
}

TEST(TableText, FieldsAreQuotedAsCsvAndNamesAsOneSafeLine)
{
  // Quotes are added only when the text holds a comma, a quote or a line break, and inner quotes
  // are doubled. A line break stays as it is inside the quotes, so one field may span two lines of
  // the table.
  const std::pair<std::string, std::string> fields[] = {
    { "a/b.nii.gz", "a/b.nii.gz" },
    { "a,b.nii.gz", "\"a,b.nii.gz\"" },
    { "say \"x\"", "\"say \"\"x\"\"\"" },
    { "two\nlines", "\"two\nlines\"" },
    { "cr\r", "\"cr\r\"" },
    { "", "" },
  };
  for (const auto & [text, field] : fields)
  {
    EXPECT_EQ(tolv::CsvField(text), field) << text;
  }
  EXPECT_EQ(tolv::Quoted("plain/name.stl"), "\"plain/name.stl\"");
  // Here control characters become visible escapes, so the name stays on one line and cannot send
  // control sequences to a terminal.
  EXPECT_EQ(tolv::Quoted("a\nb\tc\r\x1b[31md\x7f"), "\"a\\nb\\tc\\r\\x1b[31md\\x7f\"");
  EXPECT_EQ(tolv::Quoted("caf\xc3\xa9"), "\"caf\xc3\xa9\""); // UTF-8 stays as it is
}

TEST(WriteThroughTemporary, OnlyACompleteFileReplacesTheTarget)
{
  TemporaryFolder folder("write");
  const auto target = folder / "result.nii.gz";
  WriteBytes(target, "earlier");
  std::string reason;
  // Carries the temporary's name out of the callback, so that its removal can be checked
  // afterwards.
  std::string temporaryName;
  EXPECT_FALSE(tolv::WriteThroughTemporary(
    target,
    [&](const std::string & temporary, std::string & why) {
      temporaryName = temporary;
      // Leaves a partly written temporary behind before reporting failure, the state in which the
      // target must keep its earlier bytes.
      WriteBytes(temporary, "half");
      why = "disk full";
      return false;
    },
    reason));
  EXPECT_EQ(reason, "disk full");
  EXPECT_EQ(ReadText(target), "earlier");
  EXPECT_FALSE(std::filesystem::exists(temporaryName));
  // The last 7 characters are the whole double extension. The temporary has to keep it, because
  // image writers choose the format by the file name.
  EXPECT_EQ(temporaryName.substr(temporaryName.size() - 7), ".nii.gz");

  EXPECT_TRUE(tolv::WriteThroughTemporary(
    target,
    [](const std::string & temporary, std::string &) {
      WriteBytes(temporary, "new");
      return true;
    },
    reason));
  EXPECT_EQ(ReadText(target), "new");
}

TEST(IsSameFile, ResolvesDotsAndLinks)
{
  TemporaryFolder folder("same");
  std::filesystem::create_directory(folder / "d");
  WriteBytes(folder / "d" / "m.stl", "x");
  std::filesystem::create_symlink(folder / "d", folder / "link");
  EXPECT_TRUE(tolv::IsSameFile(folder / "d" / "m.stl", folder / "d" / ".." / "d" / "m.stl"));
  EXPECT_TRUE(tolv::IsSameFile(folder / "link" / "m.stl", folder / "d" / "m.stl"));
  // Neither path exists here, so the answer has to come from the folder and the name, not from
  // comparing files on disk.
  EXPECT_TRUE(tolv::IsSameFile(folder / "d" / "new.stl", folder / "d" / "." / "new.stl"));
  EXPECT_FALSE(tolv::IsSameFile(folder / "d" / "m.stl", folder / "d" / "n.stl"));
}

TEST(OutputGuard, RefusesInputsAndDoubleWritesUnderAnyName)
{
  TemporaryFolder folder("output-guard");
  fs::create_directory(folder / "real");
  fs::create_directory_symlink(folder / "real", folder / "link");
  std::ofstream(folder / "real" / "input.stl") << "x";
  // A hard link has a path of its own that resolves to nothing else, so only the file's identity
  // on disk shows that it is the input.
  fs::create_hard_link(folder / "real" / "input.stl", folder / "hard.stl");

  tolv::OutputGuard guard;
  guard.AddInput((folder / "real" / "input.stl").string());
  std::string reason;
  for (const fs::path & sameFile : { folder / "real" / "input.stl", folder / "link" / "input.stl",
                                     folder / "real" / ".." / "real" / "input.stl", folder / "hard.stl" })
  {
    EXPECT_FALSE(guard.AddOutput(sameFile.string(), reason)) << sameFile;
    EXPECT_NE(reason.find("would overwrite the input"), std::string::npos) << reason;
  }
  EXPECT_TRUE(guard.AddOutput((folder / "real" / "out.vtk").string(), reason)) << reason;
  // out.vtk was never created. The clash is found because the earlier call noted it as an output
  // and the folder link leads to the same place.
  EXPECT_FALSE(guard.AddOutput((folder / "link" / "out.vtk").string(), reason));
  EXPECT_NE(reason.find("would be written twice"), std::string::npos) << reason;
  // The refusals before this have not spoilt the guard: a new name is still accepted.
  EXPECT_TRUE(guard.AddOutput((folder / "real" / "other.vtk").string(), reason)) << reason;
}

TEST(CreatedOutputs, AFailedRunRemovesWhatItMadeAndNothingElse)
{
  TemporaryFolder folder("created-outputs");
  fs::create_directory(folder / "made-folder");
  WriteBytes(folder / "earlier.stl", "earlier");
  const std::vector<std::string> watched = { (folder / "earlier.stl").string(), (folder / "new.stl").string(),
                                             (folder / "never.stl").string(), (folder / "made-folder").string(),
                                             (folder / "made-later").string() };
  tolv::CreatedOutputs outputs;
  // Must come before the first write, since what exists at this moment is what counts as made
  // earlier and is kept.
  outputs.Watch(watched);
  // The run writes over an earlier file, makes a new one and a folder, and never gets to the rest.
  WriteBytes(folder / "earlier.stl", "rewritten");
  WriteBytes(folder / "new.stl", "new");
  fs::create_directory(folder / "made-later");

  // Of the five watched paths only new.stl is removed: earlier.stl and made-folder were there
  // before, never.stl did not appear, and made-later is a folder. earlier.stl stays although the
  // run wrote over it.
  EXPECT_EQ(outputs.RemoveCreated(), std::vector<std::string>{ (folder / "new.stl").string() });
  EXPECT_TRUE(fs::exists(folder / "earlier.stl"));
  EXPECT_FALSE(fs::exists(folder / "new.stl"));
  EXPECT_TRUE(fs::is_directory(folder / "made-folder"));
  EXPECT_TRUE(fs::is_directory(folder / "made-later")) << "only files are removed";
  EXPECT_TRUE(outputs.RemoveCreated().empty()) << "a second call finds nothing";
}

} // namespace
