// VertexTagger as a program: transfer and comparison on generated surfaces and label maps, the
// result lines, the output surface, the surface types and the parameter description.
#include "VertexTaggerTestData.h"
#include "tarvicDamagedImageFiles.h"
#include "tarvicMeshFixture.h"
#include "tolvCommandLineFrame.h"

#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace vertextagger::testing;
using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

/** A 40-voxel cube of 0.5 mm holding a box of 24 voxels a side, labelled 1 to 8 by octant. */
MaskSpec BoxGrid()
{
  // Voxel centres run from -10 to 9.5 along each axis, so the physical origin falls on the centre
  // of voxel 20, the index at which BoxLabel changes octant.
  MaskSpec grid;
  grid.size = { 40, 40, 40 };
  grid.spacing = { 0.5, 0.5, 0.5 };
  grid.origin = { -10, -10, -10 };
  return grid;
}

int BoxLabel(unsigned i, unsigned j, unsigned k)
{
  // Indices 8 to 31 are the 24 voxels of the box, and 20 splits them into two halves of 12.
  const auto inBox = [](unsigned n) { return n >= 8 && n < 32; };
  if (!inBox(i) || !inBox(j) || !inBox(k))
  {
    return 0;
  }
  // Each axis adds its own power of two, so the eight octants get distinct labels: voxel (25, 10,
  // 30) gets 1 + 1 + 0 + 4 = 6.
  return 1 + (i >= 20 ? 1 : 0) + (j >= 20 ? 2 : 0) + (k >= 20 ? 4 : 0);
}

/** The label the box map holds at a physical point, worked out on the box grid. */
int BoxLabelAt(const double p[3])
{
  const MaskSpec grid = BoxGrid();
  unsigned index[3];
  for (unsigned d = 0; d < 3; ++d)
  {
    // Rounds to the nearest voxel, with halves going up as in NearestVoxel: 0.1 gives (0.1 + 10) /
    // 0.5 + 0.5 = 20.7, so index 20. The point must not lie below the first voxel, as a negative
    // result has no unsigned value.
    index[d] = static_cast<unsigned>(std::floor((p[d] - grid.origin[d]) / grid.spacing[d] + 0.5));
  }
  return BoxLabel(index[0], index[1], index[2]);
}

// Runs the program four times in a chain: label the sphere from the map, copy those labels to the
// same sphere, then compare each result with the source of its labels. Expected labels come from
// BoxLabelAt, independently of the program's own lookup.
TEST(VertexTaggerTransfer, LabelsFromABoxMapCompareAtOneHundredPercent)
{
  TemporaryFolder folder("vertextagger");
  WriteLabelMap(BoxGrid(), BoxLabel, LabelPixel::Short, folder / "box.nii.gz");
  WriteMesh(MakeIcosphere(3, 4.5, { 0.13, -0.21, 0.17 }), folder / "sphere.vtk");

  const auto transfer = RunVertexTagger(folder.Path(), { "sphere.vtk", "box.nii.gz", "labelled.vtk", "--log", "run" });
  ASSERT_EQ(transfer.exitStatus, 0) << transfer.err;
  const auto sphere = ReadMesh(folder / "sphere.vtk");
  const std::vector<int> labels = ReadLabels(folder / "labelled.vtk");
  ASSERT_EQ(labels.size(), static_cast<std::size_t>(sphere->GetNumberOfPoints()));
  std::set<int> seen;
  for (vtkIdType i = 0; i < sphere->GetNumberOfPoints(); ++i)
  {
    ASSERT_EQ(labels[i], BoxLabelAt(sphere->GetPoint(i))) << "vertex " << i;
    seen.insert(labels[i]);
  }
  // All eight octants must occur, and 0 must not: the sphere lies wholly inside the box, so a 0
  // would mean a vertex looked up in the wrong place.
  EXPECT_EQ(seen, (std::set<int>{ 1, 2, 3, 4, 5, 6, 7, 8 }));

  // The labels carry over to another surface with the same vertices, and both comparisons agree fully.
  const auto copy = RunVertexTagger(folder.Path(), { "sphere.vtk", "labelled.vtk", "copied.vtk", "--log", "run" });
  ASSERT_EQ(copy.exitStatus, 0) << copy.err;
  EXPECT_EQ(ReadLabels(folder / "copied.vtk"), labels);
  const auto withMap = RunVertexTagger(folder.Path(),
                                       { "labelled.vtk", "box.nii.gz", "result.txt", "--type", "compare", "--log", "run" });
  // The options stand before the file names here and after them above; both orders must be
  // understood. Both runs append to result.txt, so the lines expected below follow the order of
  // the runs.
  const auto withSurface = RunVertexTagger(folder.Path(), { "--type", "compare", "copied.vtk", "labelled.vtk", "result.txt",
                                                            "--log", "run" });
  EXPECT_EQ(withMap.exitStatus, 0) << withMap.err;
  EXPECT_EQ(withSurface.exitStatus, 0) << withSurface.err;
  EXPECT_EQ(ReadText(folder / "result.txt"), "labelled.vtk,box.nii.gz,100\n"
                                             "copied.vtk,labelled.vtk,100\n");
}

/** Eight vertices on voxel centres of a 4 x 4 x 4 map whose voxel (i, j, k) holds 1 + i + 4 j. */
const std::vector<Point> EightVertices = { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 1, 0 }, { 3, 2, 1 },
                                           { 0, 3, 2 }, { 1, 1, 3 }, { 2, 2, 2 }, { 3, 3, 3 } };
// Worked from the formula above: (2, 1, 0) holds 1 + 2 + 4 = 7 and (3, 2, 1) holds 1 + 3 + 8 = 12.
// The third index plays no part.
const std::vector<int> EightLabels = { 1, 2, 7, 12, 13, 6, 11, 16 };

// One comparison and the percentage it must print. The expected value is text, so the number's
// formatting is checked as well as its size.
struct PercentageCase
{
  const char * name;
  std::vector<Point> points;
  std::vector<int> labels;
  std::vector<int> otherLabels; // the second surface's; empty: compare with the map
  const char * expected;
};

void PrintTo(const PercentageCase & c, std::ostream * out)
{
  *out << c.name;
}

std::vector<PercentageCase> PercentageCases()
{
  const std::vector<Point> four(EightVertices.begin(), EightVertices.begin() + 4);
  const std::vector<int> fourLabels(EightLabels.begin(), EightLabels.begin() + 4);
  std::vector<Point> oneOutside = EightVertices;
  // Vertex 5 keeps the label 6, which the map holds at (1, 1, 3). A lookup that clamped index 4 to
  // 3 would agree and print 100; counting the vertex as a disagreement gives 7 of 8, or 87.5.
  oneOutside[5] = { 1, 1, 4 }; // one voxel beyond the map; labelled as the voxel inside it
  // Labels in the map start at 1, so four zeros agree nowhere. In the third case only the last
  // label differs, 11 against the map's 12, which leaves 3 of 4.
  return {
    { "SurfacesDifferAtOneOfFour", four, { 1, 2, 3, 4 }, { 1, 2, 3, 5 }, "75" },
    { "SurfacesDifferAtOneOfEight", EightVertices, { 1, 2, 3, 4, 5, 6, 7, 8 }, { 1, 2, 3, 4, 5, 6, 0, 8 }, "87.5" },
    { "MapDisagreesAtOneOfFour", four, { 1, 2, 7, 11 }, {}, "75" },
    { "OneOfEightOutsideTheMap", oneOutside, EightLabels, {}, "87.5" },
    { "MapAgreesEverywhere", EightVertices, EightLabels, {}, "100" },
    { "MapAgreesNowhere", four, { 0, 0, 0, 0 }, {}, "0" },
  };
}

class VertexTaggerPercentage : public ::testing::TestWithParam<PercentageCase>
{
};

TEST_P(VertexTaggerPercentage, IsAppendedWithThePathsAsGiven)
{
  const PercentageCase & c = GetParam();
  TemporaryFolder folder("vertextagger");
  MaskSpec grid;
  // Spacing, origin and direction keep their defaults; the vertices have whole-number coordinates
  // so that they fall on voxel centres.
  grid.size = { 4, 4, 4 };
  WriteLabelMap(
    grid, [](unsigned i, unsigned j, unsigned) { return 1 + i + 4 * j; }, LabelPixel::UnsignedChar, folder / "map.nrrd");
  fs::create_directory(folder / "in");
  WritePoints(c.points, &c.labels, folder / "in" / "first.vtk");
  WritePoints(c.points, &c.otherLabels, folder / "second.vtk");
  // An empty label list selects the map as second input. The leading "./" and the folder in
  // "in/first.vtk" show that the result line repeats the paths as typed, without tidying them.
  const std::string second = c.otherLabels.empty() ? "map.nrrd" : "./second.vtk";

  const auto run = RunVertexTagger(folder.Path(),
                                   { "in/first.vtk", second, "result.txt", "--type", "compare", "--log", "run" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ReadText(folder / "result.txt"), "in/first.vtk," + second + "," + c.expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, VertexTaggerPercentage, ::testing::ValuesIn(PercentageCases()),
                         [](const ::testing::TestParamInfo<PercentageCase> & info) { return info.param.name; });

TEST(VertexTaggerCompare, AppendsOneLinePerRunAndKeepsWhatWasThere)
{
  TemporaryFolder folder("vertextagger");
  WritePoints(EightVertices, &EightLabels, folder / "a.vtk");
  std::vector<int> other = EightLabels;
  // One label of eight differs, 99 against 1, so each run must append 87.5.
  other[0] = 99;
  WritePoints(EightVertices, &other, folder / "b.vtk");
  std::ofstream(folder / "table.txt") << "earlier line\n";
  for (int run = 0; run < 2; ++run)
  {
    const auto result = RunVertexTagger(folder.Path(), { "a.vtk", "b.vtk", "table.txt", "--type", "compare" });
    ASSERT_EQ(result.exitStatus, 0) << result.err;
  }
  EXPECT_EQ(ReadText(folder / "table.txt"), "earlier line\na.vtk,b.vtk,87.5\na.vtk,b.vtk,87.5\n");
}

TEST(VertexTaggerCompare, RecordsStartOnALineOfTheirOwnAndQuotePathsAsCsvDoes)
{
  TemporaryFolder folder("vertextagger");
  WritePoints(EightVertices, &EightLabels, folder / "a.vtk");
  WritePoints(EightVertices, &EightLabels, folder / "b,c.vtk");
  // The record must not be glued to this unfinished line: a line feed is expected before it. The
  // comma in the second file name would split the record into four fields, so that path is
  // expected in quotes.
  std::ofstream(folder / "table.txt") << "surface,labels,percentage"; // no line feed at its end
  const auto result = RunVertexTagger(folder.Path(), { "a.vtk", "b,c.vtk", "table.txt", "--type", "compare" });
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(ReadText(folder / "table.txt"), "surface,labels,percentage\na.vtk,\"b,c.vtk\",100\n");
}

TEST(VertexTaggerLabelMaps, ThatAreCutShortAreRefusedAndNothingIsWritten)
{
  TemporaryFolder folder("vertextagger-cut");
  // This surface has no labels, so a comparison would fail on it later as well. The messages
  // checked below show that the run already stopped at reading input 2.
  WritePoints(EightVertices, nullptr, folder / "surface.vtk");
  std::ofstream(folder / "table.txt") << "kept\n";
  const auto maps = tarvic::testing::WriteTruncatedMasks(folder.Path());
  for (std::size_t n = 0; n < maps.size(); ++n)
  {
    // A transfer and a comparison, by turns.
    const std::string name = maps[n].path.filename().string();
    // Odd positions compare and even ones transfer, so both modes meet damaged maps. Each mode has
    // its own output file, checked once after the loop.
    const std::vector<std::string> arguments = n % 2 ? std::vector<std::string>{ "surface.vtk", name, "table.txt", "--type",
                                                                                 "compare" }
                                                     : std::vector<std::string>{ "surface.vtk", name, "labelled.vtk" };
    const auto run = RunVertexTagger(folder.Path(), arguments);
    EXPECT_EQ(run.exitStatus, 1) << maps[n].name;
    // The capital C comes from the program, which turns the reader's message, "cannot read the
    // label map", into a sentence of its own before logging it.
    EXPECT_NE(run.err.find("Cannot read the label map \"" + name + "\": "), std::string::npos) << maps[n].name << run.err;
    EXPECT_NE(run.err.find("Input File 2 cannot be loaded."), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(folder / "labelled.vtk"));
  EXPECT_EQ(ReadText(folder / "table.txt"), "kept\n");
}

// Covers the choice of reader by file name for both inputs: three surface formats in mixed case,
// and a map whose folder and inner name parts suggest other types.
TEST(VertexTaggerSurfaces, AreChosenByExtensionInAnyCase)
{
  TemporaryFolder folder("vertextagger");
  WriteLabelMap(BoxGrid(), BoxLabel, LabelPixel::UnsignedChar, folder / "box.nrrd");
  const auto sphere = MakeIcosphere(2, 4, { 0.1, 0.2, 0.3 });
  WriteMesh(sphere, folder / "sphere.stl");
  WriteMesh(sphere, folder / "sphere.obj");
  WriteMesh(sphere, folder / "sphere.vtk");
  // The meshes are written under lower-case names and renamed afterwards, so only the program
  // under test has to deal with the mixed case.
  fs::rename(folder / "sphere.stl", folder / "Sphere.STL");
  fs::rename(folder / "sphere.obj", folder / "Sphere.Obj");
  fs::rename(folder / "sphere.vtk", folder / "SPHERE.VTK");
  // A folder whose name holds "vtk" and "stl" does not make the map in it a surface.
  fs::create_directory(folder / "vtk_stl_maps");
  // The name contains ".nii.gz" but ends in ".nrrd", so it matches no known extension and reaches
  // the label map reader by way of the fallback for other paths.
  fs::copy_file(folder / "box.nrrd", folder / "vtk_stl_maps" / "box.nii.gz.nrrd");

  for (const std::string input : { "Sphere.STL", "Sphere.Obj", "SPHERE.VTK" })
  {
    const auto run = RunVertexTagger(folder.Path(), { input, "vtk_stl_maps/box.nii.gz.nrrd", "out.vtk" });
    ASSERT_EQ(run.exitStatus, 0) << input << ": " << run.err;
    // A label map of any format is an image input, not a failure to report.
    EXPECT_NE(run.err.find("Image Input."), std::string::npos) << run.err;
    // The surface check runs first on input 2 and must treat the mismatch as information, not as
    // an error.
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
    const auto written = ReadMesh(folder / "out.vtk");
    const std::vector<int> labels = ReadLabels(folder / "out.vtk");
    ASSERT_EQ(labels.size(), static_cast<std::size_t>(written->GetNumberOfPoints())) << input;
    // An icosahedron subdivided twice has 10 * 16 + 2 = 162 vertices. STL stores three corners for
    // each triangle, so without merging there would be 320 * 3 = 960.
    ASSERT_EQ(labels.size(), 162u) << input; // the STL reader merges the shared corners again
    for (vtkIdType i = 0; i < written->GetNumberOfPoints(); ++i)
    {
      // Positions are taken from the written surface, not from the generated sphere, because a
      // reader that merges corners may number the vertices differently.
      ASSERT_EQ(labels[i], BoxLabelAt(written->GetPoint(i))) << input << " vertex " << i;
    }
  }
}

TEST(VertexTaggerSurfaces, OutputIsAsciiLegacyVtkWithTheLabelsBesideTheOtherArrays)
{
  TemporaryFolder folder("vertextagger");
  WriteLabelMap(BoxGrid(), BoxLabel, LabelPixel::Int, folder / "box.nii");
  auto sphere = MakeIcosphere(1, 4);
  auto thickness = vtkSmartPointer<vtkFloatArray>::New();
  thickness->SetName("Thickness");
  thickness->SetNumberOfValues(sphere->GetNumberOfPoints());
  thickness->Fill(1.5f);
  // An extra point array that has nothing to do with labels; it must still be there after the
  // transfer.
  sphere->GetPointData()->AddArray(thickness);
  WriteMesh(sphere, folder / "sphere.vtk");

  // The output format does not depend on the extension: even a name ending in ".txt" receives a
  // legacy VTK file. It is copied to a ".vtk" name further down to be read back as a mesh.
  const auto run = RunVertexTagger(folder.Path(), { "sphere.vtk", "box.nii", "labelled.txt" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string text = ReadText(folder / "labelled.txt");
  // rfind with position 0 can match only at the very start, so this tests that the file begins
  // with the header.
  EXPECT_EQ(text.rfind("# vtk DataFile Version 4.2\n", 0), 0u) << text.substr(0, 80);
  EXPECT_NE(text.find("\nASCII\n"), std::string::npos);
  EXPECT_NE(text.find("SCALARS Label int"), std::string::npos);
  fs::copy_file(folder / "labelled.txt", folder / "labelled.vtk");
  const auto written = ReadMesh(folder / "labelled.vtk");
  EXPECT_NE(written->GetPointData()->GetArray("Thickness"), nullptr);
  EXPECT_EQ(written->GetNumberOfPolys(), sphere->GetNumberOfPolys());
  // The log went to the file named after --log's default, without the quotes the default is written with.
  bool logged = false;
  for (const auto & entry : fs::directory_iterator(folder.Path()))
  {
    const std::string name = entry.path().filename().string();
    // The log file's name continues after the underscore with a part the test does not know, so
    // the folder is searched by prefix. A name starting with a quotation mark would not match.
    if (name.rfind("VertexTagger.log_", 0) == 0)
    {
      logged = ReadText(entry.path()).find("[info] [] InputFile: sphere.vtk") != std::string::npos;
    }
  }
  EXPECT_TRUE(logged);
}

TEST(VertexTaggerDescription, XmlAndEchoListTheFiveParameters)
{
  TemporaryFolder folder("vertextagger");
  // With --xml the description goes to standard output and the run ends with status 0, although
  // "anything" is no usable set of inputs.
  const auto xml = RunVertexTagger(folder.Path(), { "--xml", "anything" });
  EXPECT_EQ(xml.exitStatus, 0);
  const tolv::ModuleDescription module = tolv::ParseModuleDescription(xml.out);
  EXPECT_EQ(module.title, "Vertex Tagger");
  EXPECT_EQ(module.description, "Set the labels for each vertex of the surface model using a label map or other "
                                "surface model and evaluate the correspondence between a surface model and a label map");
  // Stops the test before the indexing below could run past the end of the list.
  ASSERT_EQ(module.parameters.size(), 5u);
  const char * names[] = { "_InputFile1", "_InputFile2", "_OutputFile", "_Type", "_Log" };
  const char * types[] = { "file", "file", "file", "string-enumeration", "string" };
  for (int n = 0; n < 5; ++n)
  {
    EXPECT_EQ(module.parameters[n].name, names[n]);
    EXPECT_EQ(module.parameters[n].type, types[n]);
  }
  EXPECT_EQ(module.parameters[2].channel, "output");
  EXPECT_EQ(module.parameters[3].elements, (std::vector<std::string>{ "transfer", "compare" }));
  // The quotation marks belong to the default text itself and show up again in the echo below.
  EXPECT_EQ(module.parameters[4].defaultText, "\"VertexTagger.log\"");

  const auto echo = RunVertexTagger(folder.Path(), { "--echo", "a.vtk", "b.nii", "c.txt", "--type", "compare" });
  // Echoing does not replace the run: the arguments are printed first, then the work starts and
  // fails. The failure is logged elsewhere, so standard output holds the echo alone and can be
  // compared whole.
  EXPECT_EQ(echo.exitStatus, 1); // the inputs do not exist
  EXPECT_EQ(echo.out, "Command Line Arguments\n"
                      "    _InputFile1: a.vtk\n"
                      "    _InputFile2: b.nii\n"
                      "    _OutputFile: c.txt\n"
                      "    _Type: compare\n"
                      "    _Log: \"VertexTagger.log\"\n"
                      "    echoSwitch: 1\n"
                      "    xmlSwitch: 0\n"
                      "    processInformationAddressString: 0\n"
                      "    returnParameterFile: \n");
}

} // namespace
