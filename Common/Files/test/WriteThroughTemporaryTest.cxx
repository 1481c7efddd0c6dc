#include "tarvicProgramRunner.h"
#include "tarvicWriteThroughTemporary.h"

#include <gtest/gtest.h>

#include <fstream>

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

} // namespace
