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

void WriteBytes(const std::filesystem::path & path, const std::string & bytes)
{
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ListFile, LineEndsAndEmptyLines)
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
  };
  for (const auto & c : cases)
  {
    WriteBytes(folder / "list.txt", c.bytes);
    std::vector<std::string> lines{ "stale" };
    ASSERT_TRUE(tolv::ReadListFileLines((folder / "list.txt").string(), lines));
    EXPECT_EQ(lines, c.lines);
  }
  std::vector<std::string> lines;
  EXPECT_FALSE(tolv::ReadListFileLines((folder / "missing.txt").string(), lines));
  EXPECT_EQ(tolv::SplitListFields("x,,y"), (std::vector<std::string>{ "x", "", "y" }));
  EXPECT_EQ(tolv::SplitListFields(""), (std::vector<std::string>{ "" }));
}

TEST(TableText, FieldsAreQuotedAsCsvAndNamesAsOneSafeLine)
{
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
  EXPECT_EQ(tolv::Quoted("a\nb\tc\r\x1b[31md\x7f"), "\"a\\nb\\tc\\r\\x1b[31md\\x7f\"");
  EXPECT_EQ(tolv::Quoted("caf\xc3\xa9"), "\"caf\xc3\xa9\""); // UTF-8 stays as it is
}

TEST(WriteThroughTemporary, OnlyACompleteFileReplacesTheTarget)
{
  TemporaryFolder folder("write");
  const auto target = folder / "result.nii.gz";
  WriteBytes(target, "earlier");
  std::string reason;
  std::string temporaryName;
  EXPECT_FALSE(tolv::WriteThroughTemporary(
    target,
    [&](const std::string & temporary, std::string & why) {
      temporaryName = temporary;
      WriteBytes(temporary, "half");
      why = "disk full";
      return false;
    },
    reason));
  EXPECT_EQ(reason, "disk full");
  EXPECT_EQ(ReadText(target), "earlier");
  EXPECT_FALSE(std::filesystem::exists(temporaryName));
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
  EXPECT_TRUE(tolv::IsSameFile(folder / "d" / "new.stl", folder / "d" / "." / "new.stl"));
  EXPECT_FALSE(tolv::IsSameFile(folder / "d" / "m.stl", folder / "d" / "n.stl"));
}

TEST(OutputGuard, RefusesInputsAndDoubleWritesUnderAnyName)
{
  TemporaryFolder folder("output-guard");
  fs::create_directory(folder / "real");
  fs::create_directory_symlink(folder / "real", folder / "link");
  std::ofstream(folder / "real" / "input.stl") << "x";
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
  EXPECT_FALSE(guard.AddOutput((folder / "link" / "out.vtk").string(), reason));
  EXPECT_NE(reason.find("would be written twice"), std::string::npos) << reason;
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
  outputs.Watch(watched);
  // The run writes over an earlier file, makes a new one and a folder, and never gets to the rest.
  WriteBytes(folder / "earlier.stl", "rewritten");
  WriteBytes(folder / "new.stl", "new");
  fs::create_directory(folder / "made-later");

  EXPECT_EQ(outputs.RemoveCreated(), std::vector<std::string>{ (folder / "new.stl").string() });
  EXPECT_TRUE(fs::exists(folder / "earlier.stl"));
  EXPECT_FALSE(fs::exists(folder / "new.stl"));
  EXPECT_TRUE(fs::is_directory(folder / "made-folder"));
  EXPECT_TRUE(fs::is_directory(folder / "made-later")) << "only files are removed";
  EXPECT_TRUE(outputs.RemoveCreated().empty()) << "a second call finds nothing";
}

} // namespace
