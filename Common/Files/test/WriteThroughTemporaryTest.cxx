#include "tarvicProgramRunner.h"
#include "tarvicWriteThroughTemporary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <unistd.h>

namespace
{

using tarvic::testing::TemporaryFolder;

TEST(WriteThroughTemporary, TemporaryNamesAreHiddenBesideTheTargetAndNeverRepeat)
{
  const std::filesystem::path target = "/data/case 1/mask.nii.gz";
  const std::filesystem::path first = tarvic::TemporaryNameBeside(target);
  const std::filesystem::path second = tarvic::TemporaryNameBeside(target);
  EXPECT_NE(first, second);
  for (const auto & name : { first, second })
  {
    EXPECT_EQ(name.parent_path(), target.parent_path());
    EXPECT_EQ(name.filename().string().rfind(".part-", 0), 0u) << name;
    const std::string ending = "-mask.nii.gz";
    EXPECT_EQ(name.string().substr(name.string().size() - ending.size()), ending) << name;
  }
}

TEST(WriteThroughTemporary, AFailedRenameSaysWhyAndLeavesNoTemporaryFile)
{
  TemporaryFolder folder("write-rename");
  // A folder that is not empty cannot be replaced by a file.
  std::filesystem::create_directories(folder / "result.stl" / "inside");
  std::string written;
  std::string reason;
  EXPECT_FALSE(tarvic::WriteThroughTemporary(
    folder / "result.stl",
    [&](const std::string & temporary, std::string &) {
      written = temporary;
      std::ofstream(temporary) << "surface";
      return true;
    },
    reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(std::filesystem::exists(written));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "result.stl" / "inside"));
}

/** A folder that takes no new file although it exists: a read-only folder, or, for the super-user
 *  whom no mode bits stop, a folder of the kernel's that makes no files. */
std::filesystem::path UnwritableFolder(const TemporaryFolder & folder)
{
  if (::geteuid() == 0)
  {
    return "/sys";
  }
  const std::filesystem::path readOnly = folder / "read-only";
  std::filesystem::create_directories(readOnly);
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  return readOnly;
}

TEST(WriteThroughTemporary, AFolderThatTakesNoFileIsTheReasonAndNotTheWritersWords)
{
  TemporaryFolder folder("write-folder");
  std::ofstream(folder / "file") << "a file";
  struct Case
  {
    std::filesystem::path folder;
    std::string problem; // empty: the folder takes files
  };
  const Case cases[] = {
    { folder.Path(), "" },
    { folder / "missing", "does not exist" },
    { folder / "missing/deeper", "does not exist" },
    { folder / "file", "is no folder" },
    { folder / "file/deeper", "does not exist (a part of its path is a file)" },
    { UnwritableFolder(folder), "is not writable (permission denied)" },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(tarvic::FolderWriteProblem(c.folder), c.problem);
    std::string reason;
    const std::filesystem::path target = c.folder / "model.stl";
    // A writer that fails as VTK's do: with the file it was given and a reason of its own.
    EXPECT_FALSE(tarvic::WriteThroughTemporary(
      target,
      [](const std::string & temporary, std::string & why) {
        why = "Unable to open file: " + temporary;
        return false;
      },
      reason));
    EXPECT_EQ(reason, c.problem.empty() ? "Unable to open file: " + target.string() : "its folder " + c.problem);
  }
  // The probe leaves nothing behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()),
            std::ptrdiff_t(::geteuid() == 0 ? 1 : 2));
}

} // namespace
