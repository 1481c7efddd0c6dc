/*
 * Tests the model list helpers by calling them directly, without running the program. Tables of
 * inputs cover how a path gives an ID and a file kind and which texts count as a scale. Lists
 * written to a temporary folder then check what ReadModelList collects, echoes and refuses, and
 * CheckOutputNames is tried on files laid out so that outputs collide.
 */
#include "MeshScalerModelFiles.h"
#include "MeshScalerModelList.h"
#include "MeshScalerOutputNames.h"
#include "MeshScalerTestShapes.h"
#include "tarvicProgramRunner.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace meshscaler;
using meshscalertest::WriteText;
using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

// The folder part has to go before the first dot is sought, or "dir.stl/model.vtk" would give
// "dir". A backslash ends a folder name too.
TEST(ModelID, IsTheFileNameUpToItsFirstDot)
{
  const std::vector<std::pair<std::string, std::string>> cases = {
    { "/data/Alignment//S01_Model.stl", "S01_Model" },
    { "a.b.stl", "a" },
    { "dir.stl/model.vtk", "model" },
    { "C:\\cases\\S02.obj", "S02" },
    { "noextension", "noextension" },
  };
  for (const auto & [path, id] : cases)
  {
    EXPECT_EQ(ModelID(path), id) << path;
  }
}

// The order of the kinds decides, not the position in the path: "dir.vtk/m.obj" is OBJ and
// "dir.stl/m.vtk" is STL. Case counts, so "m.STL" has no kind.
TEST(ModelFileKind, FirstOfObjStlVtkAnywhereInThePath)
{
  const std::vector<std::pair<std::string, ModelFileKind>> cases = {
    { "m.stl", ModelFileKind::STL },         { "m.obj", ModelFileKind::OBJ },         { "m.vtk", ModelFileKind::VTK },
    { "dir.stl/m.vtk", ModelFileKind::STL }, { "dir.vtk/m.obj", ModelFileKind::OBJ }, { "m.STL", ModelFileKind::None },
    { "m.ply", ModelFileKind::None },
  };
  for (const auto & [path, kind] : cases)
  {
    EXPECT_EQ(ModelFileKindOf(path), kind) << path;
  }
}

// Blanks around the number and a plus sign are accepted, but the rest of the text has to be one
// finite number above zero.
TEST(ParseScale, TakesPositiveDecimalNumbersOnly)
{
  const std::vector<std::pair<std::string, double>> good = {
    { "1.0", 1.0 }, { " 2.5 ", 2.5 }, { "+3", 3.0 }, { "1e-3", 1e-3 }
  };
  for (const auto & [text, value] : good)
  {
    double scale = 0.0;
    EXPECT_TRUE(ParseScale(text, scale)) << text;
    EXPECT_EQ(scale, value) << text;
  }
  for (const std::string bad : { "", " ", "abc", "1.0x", "0", "-1", "0.0", "nan", "inf", "1,5", "1 2" })
  {
    // None of the texts could yield 7, so finding it afterwards shows that a failed parse leaves
    // the caller's value alone.
    double scale = 7.0;
    EXPECT_FALSE(ParseScale(bad, scale)) << "\"" << bad << "\"";
    EXPECT_EQ(scale, 7.0);
  }
}

TEST(ReadModelList, SkipsEmptyLinesAndEchoesEveryLine)
{
  TemporaryFolder folder("modellist");
  const auto list = folder / "modellist.txt";
  // CR LF and LF line ends, an empty and a blank line (of a tab too), and a third field.
  WriteText(list, "a/S01.stl,1.0\r\n\n \t \nb/S02.vtk,0.5,ignored\r\nc/S03.obj, 2\n");
  ModelList models;
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(ReadModelList(list.string(), models, out, error)) << error;
  // The echo drops the CR of each line end. The final line end is followed by one more empty line,
  // hence the two newlines at the end.
  EXPECT_EQ(out.str(), "a/S01.stl,1.0\n\n \t \nb/S02.vtk,0.5,ignored\nc/S03.obj, 2\n\n");
  EXPECT_EQ(models.paths, (std::vector<std::string>{ "a/S01.stl", "b/S02.vtk", "c/S03.obj" }));
  EXPECT_EQ(models.ids, (std::vector<std::string>{ "S01", "S02", "S03" }));
  EXPECT_EQ(models.scales, (std::vector<double>{ 1.0, 0.5, 2.0 }));
  EXPECT_EQ(models.lines, (std::vector<std::size_t>{ 1, 4, 5 }));

  // Without a final line end no empty line is echoed at the end.
  WriteText(list, "x.stl,1");
  // Only the echo is emptied here. The models still hold three entries, so a size of 1 below shows
  // that reading replaces the old content.
  out.str("");
  ASSERT_TRUE(ReadModelList(list.string(), models, out, error)) << error;
  EXPECT_EQ(out.str(), "x.stl,1\n");
  EXPECT_EQ(models.Size(), 1u);
}

TEST(ReadModelList, RefusesWhatWouldGoWrong)
{
  struct Case
  {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
    { "a.stl,\n", "line 1 of the model list" },
    { "a.stl,1\nb.stl,abc\n", "line 2 of the model list" },
    { "a.stl,0\n", "is not a number above 0" },
    { "a.stl,-2\n", "is not a number above 0" },
    { "x/S01.stl,1\ny/S01.vtk,1\n", "has the ID \"S01\" of the model on line 1" },
    // A line without its scale field is never dropped silently.
    { "a.stl,1\nb.stl\n", "line 2 of the model list \"" },
    { "a.stl,1\nb.stl\n", "\"b.stl\" has no scale" },
    // "1,5" meant as one and a half is no scale of 1 with a note of 5.
    { "a.stl,1,5\n", "the scale reads as \"1,5\", a number with a decimal comma" },
    { "a.stl, 2,25\n", "the scale reads as \" 2,25\"" },
    { "a.stl,1e300\nb.stl,inf\n", "line 2 of the model list" },
  };
  TemporaryFolder folder("modellist");
  for (const auto & c : cases)
  {
    WriteText(folder / "list.txt", c.text);
    // Fresh results for each case keep an earlier error text from satisfying the search below.
    ModelList models;
    std::ostringstream out;
    std::string error;
    EXPECT_FALSE(ReadModelList((folder / "list.txt").string(), models, out, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  ModelList models;
  std::ostringstream out;
  std::string error;
  EXPECT_FALSE(ReadModelList((folder / "missing.txt").string(), models, out, error));
  EXPECT_NE(error.find("cannot read the model list"), std::string::npos) << error;
}

// Output names follow from the IDs, the output folder and the average's path. They have to be
// compared as files, not as text, since one file can be spelled in several ways.
TEST(CheckOutputNames, RefusesOutputsThatAreInputsOrEachOther)
{
  TemporaryFolder folder("outputnames");
  const std::string out = (folder / "out").string();
  fs::create_directory(out);
  WriteText(folder / "list.txt", "");
  WriteText(folder / "template.stl", "");
  WriteText(folder / "S01.stl", "");
  WriteText(folder / "out" / "Aligned_S02.stl", "");
  // The link has a name of its own but leads to an input, so writing the average through it would
  // destroy S01.stl.
  fs::create_symlink(folder / "S01.stl", folder / "link.stl");

  ModelList models;
  // The second input already lies in the output folder. With the ID "Aligned_S02" its own output
  // gets a further "Aligned_" in front, so this starting set has no collision.
  models.paths = { (folder / "S01.stl").string(), (folder / "out" / "Aligned_S02.stl").string() };
  models.ids = { "S01", "Aligned_S02" };
  models.scales = { 1.0, 1.0 };
  const std::string list = (folder / "list.txt").string();
  const std::string templ = (folder / "template.stl").string();
  std::string error;
  // The unchanged set has to pass first, so that the refusals below come from what each case
  // changes.
  EXPECT_TRUE(CheckOutputNames(list, templ, models, out, out + "/avg.stl", error)) << error;

  struct Case
  {
    std::string average;
    std::vector<std::string> ids;
    std::string message;
  };
  // The first three cases vary only the average's path, through a link, a ".." and a doubled
  // slash. The last two leave it empty, so the collision comes from the IDs.
  const std::vector<Case> cases = {
    { (folder / "link.stl").string(), models.ids, "would overwrite the input" },
    { out + "/../template.stl", models.ids, "would overwrite the input" },
    { out + "//Aligned_S01.stl", models.ids, "would be one file" },
    // An ID that begins with "Template_" meets the Aligned_Template file of another entry.
    { "", { "S01", "Template_S01" }, "would be one file" },
    // The second model is the Aligned file the entry S02 would write.
    { "", { "S01", "S02" }, "would overwrite the input" },
  };
  for (const auto & c : cases)
  {
    // Only the IDs are replaced and the input paths stay, which is how the ID "S02" comes to aim
    // at the existing input Aligned_S02.stl.
    ModelList changed = models;
    changed.ids = c.ids;
    error.clear();
    EXPECT_FALSE(CheckOutputNames(list, templ, changed, out, c.average, error)) << c.average;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

} // namespace
