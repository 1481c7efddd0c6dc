// The pieces of WarpMapper that decide names, kinds and refusals, tested without running it.
#include "WarpMapperMeshKinds.h"
#include "WarpMapperModelLists.h"
#include "WarpMapperOutputNames.h"
#include "WarpMapperResultFile.h"
#include "tarvicProgramRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace warpmapper;

namespace
{

// One path with its expected outputs. An empty `deformity` marks a path that must be refused, and
// `oriDeformity` is then not looked at.
struct NameCase
{
  std::string aligned;
  std::string deformity; // empty: refused
  std::string oriDeformity;
};

// Runs each path through DeriveOutputNames. Accepted paths must give both names exactly, and
// refused ones must be quoted in the reason. The refused rows differ from a valid path in one
// respect each, such as the case of the prefix or ending, an empty name, or a trailing separator.
TEST(WarpMapperOutputNames, FollowTheFileNameOnly)
{
  const std::vector<NameCase> cases = {
    { "A/Aligned_S01.stl", "A/Deformity_S01.vtk", "A/Ori_Deformity_S01.vtk" },
    { "Aligned_S01.stl", "Deformity_S01.vtk", "Ori_Deformity_S01.vtk" },
    // The shape-modelling view's doubled separator stays, so its names match character for character.
    { "/w/Alignment//Aligned_S01_Model.stl", "/w/Alignment//Deformity_S01_Model.vtk",
      "/w/Alignment//Ori_Deformity_S01_Model.vtk" },
    { "A/Aligned_S01.obj", "A/Deformity_S01.vtk", "A/Ori_Deformity_S01.vtk" },
    // A folder that holds "Aligned_" is kept; only the file name changes.
    { "Aligned_run/Aligned_S01.stl", "Aligned_run/Deformity_S01.vtk", "Aligned_run/Ori_Deformity_S01.vtk" },
    { "x.stl/Aligned_a.stl.b.stl", "x.stl/Deformity_a.stl.b.vtk", "x.stl/Ori_Deformity_a.stl.b.vtk" },
    { "Aligned_run/S01.stl", "", "" },
    { "A/Model_S01.stl", "", "" },
    { "A/S01_Aligned_x.stl", "", "" },
    { "A/aligned_S01.stl", "", "" },
    { "A/Aligned_S01.vtk", "A/Deformity_S01.vtk", "A/Ori_Deformity_S01.vtk" },
    { "A/Aligned_S01.ply", "", "" },
    { "A/Aligned_S01.STL", "", "" },
    { "A/Aligned_S01.stl.bak", "", "" },
    { "A/Aligned_.stl", "", "" },
    { "A/Aligned_S01.stl/", "", "" },
  };
  for (const auto & c : cases)
  {
    DeformityOutputNames names;
    std::string reason;
    const bool derived = DeriveOutputNames(c.aligned, names, reason);
    EXPECT_EQ(derived, !c.deformity.empty()) << c.aligned << ": " << reason;
    if (derived)
    {
      EXPECT_EQ(names.deformity, c.deformity) << c.aligned;
      EXPECT_EQ(names.oriDeformity, c.oriDeformity) << c.aligned;
    }
    else
    {
      // A refusal has to show the whole path in quotes, not just the file name.
      EXPECT_NE(reason.find("\"" + c.aligned + "\""), std::string::npos) << reason;
    }
  }
}

// Covers the three ways a kind is chosen: from the option text, from a model's ending with the
// option as fallback, and from the reference path.
TEST(WarpMapperMeshKinds, ModelsByEndingOrOptionReferenceByPath)
{
  // The kinds are written as plain numbers, so renumbering the constants would fail here. Blanks
  // are not trimmed, a quote on one side only is not removed, and a pair of quotes around nothing
  // leaves an empty, refused type.
  const std::pair<std::string, int> types[] = {
    { "STL", 0 },  { "OBJ", 1 }, { "VTK", 2 },   { "\"STL\"", 0 }, { "stl", 0 },   { "Obj", 1 },    { "\"vtk\"", 2 },
    { "PLY", -1 }, { "", -1 },   { "\"\"", -1 }, { "STL ", -1 },   { " OBJ", -1 }, { "\"STL", -1 }, { "STLX", -1 },
  };
  for (const auto & [type, kind] : types)
  {
    EXPECT_EQ(ModelMeshKind(type), kind) << type;
  }
  // A model file's ending decides; the option only for files whose names do not say.
  EXPECT_EQ(ModelFileMeshKind("A/Aligned_S01.stl", 2), 0);
  EXPECT_EQ(ModelFileMeshKind("A/S01.VTK", 0), 2);
  EXPECT_EQ(ModelFileMeshKind("A/S01.Obj", 0), 1);
  // The last four characters are "face", which name no kind, so the option's 2 is returned.
  EXPECT_EQ(ModelFileMeshKind("A/S01.surface", 2), 2);

  // "/castle/template.obj" contains "stl" but its ending wins. "template.STL" is refused because
  // the reference's path is matched case-sensitively, unlike a model's ending.
  const std::vector<std::pair<std::string, int>> references = {
    { "template.stl", 0 },
    { "template.obj", 1 },
    { "/castle/template.obj", 1 },
    { "/objects/template.stl", 0 },
    { "stl_template", 0 },
    { "obj/template", 1 },
    { "objstl", 0 },
    { "template.vtk", 2 },
    { "template.ply", NoMeshKind },
    { "template.STL", NoMeshKind },
  };
  for (const auto & [path, kind] : references)
  {
    EXPECT_EQ(ReferenceMeshKind(path), kind) << path;
  }
}

// Writes both lists in binary mode so that the CR LF ends reach the reader unchanged on each
// platform, then checks the pairing and the recorded positions.
TEST(WarpMapperModelLists, PairEntriesWithCrLfAndEmptyLinesInEitherList)
{
  tarvic::testing::TemporaryFolder folder("warpmapper-lists");
  // A blank line in one list only: the n-th model of one list is still the n-th of the other.
  std::ofstream(folder / "aligned.txt", std::ios::binary) << "A/Aligned_S01.stl,S01\r\n\r\nA/Aligned_S03.stl,S03,extra\r\n";
  // The blank line here holds two spaces and comes last, while the one in the aligned list is
  // empty and lies between the models.
  std::ofstream(folder / "files.txt", std::ios::binary) << "A/S01.stl,1.0\r\nA/S03.stl\r\n  \r\n";

  ModelLists lists;
  std::string reason;
  ASSERT_TRUE(ReadModelLists((folder / "aligned.txt").string(), (folder / "files.txt").string(), lists, reason)) << reason;
  // Four lines: S01, the empty one, S03, and the empty one after the final line end.
  EXPECT_EQ(lists.lineCount, 4u);
  // The carriage returns are gone, but the line of spaces is kept as it was.
  EXPECT_EQ(lists.fileListText, "A/S01.stl,1.0\nA/S03.stl\n  \n");
  ASSERT_EQ(lists.entries.size(), 2u);
  EXPECT_EQ(lists.entries[0].line, 0u);
  EXPECT_EQ(lists.entries[0].identifier, "S01");
  EXPECT_EQ(lists.entries[0].originalPath, "A/S01.stl");
  EXPECT_EQ(lists.entries[0].originalNote, "1.0");
  EXPECT_EQ(lists.entries[0].outputs.oriDeformity, "A/Ori_Deformity_S01.vtk");
  // The position still counts the blank line, so the second entry sits at 2, not 1.
  EXPECT_EQ(lists.entries[1].line, 2u);
  EXPECT_EQ(lists.entries[1].identifier, "S03");
  EXPECT_EQ(lists.entries[1].originalPath, "A/S03.stl");
  // "A/S03.stl" has no second field, which is accepted and leaves the note empty.
  EXPECT_EQ(lists.entries[1].originalNote, "");
}

// Checks the text of a single record first, then a file of two records, then a path that cannot be
// written.
TEST(WarpMapperResultFile, RecordsFollowEachOtherAndTheFileEndsWithALineFeed)
{
  std::ostringstream record;
  // The stream's default precision rounds 0.123456789 to six significant digits, 0.123457, and
  // prints whole numbers without a decimal point.
  WriteResultRecord(record, { "S01", { 0.0, -1.0, 0.123456789, 1.5e-8 } });
  EXPECT_EQ(record.str(), "S01 0 -1 0.123457 1.5e-08 ***");

  tarvic::testing::TemporaryFolder folder("warpmapper-result");
  std::string reason;
  ASSERT_TRUE(WriteResultFile((folder / "r.txt").string(), { { "a", { 1.0 } }, { "b", { 2.0, 3.0 } } }, reason));
  // "b" follows the first "***" directly; the only line feed is the one that ends the file.
  EXPECT_EQ(tarvic::testing::ReadText(folder / "r.txt"), "a 1 ***b 2 3 ***\n");
  // The folder "missing" was never created, so the write has to fail even with no records to
  // store.
  EXPECT_FALSE(WriteResultFile((folder / "missing" / "r.txt").string(), {}, reason));
  EXPECT_NE(reason.find("missing/r.txt"), std::string::npos) << reason;
}

} // namespace
