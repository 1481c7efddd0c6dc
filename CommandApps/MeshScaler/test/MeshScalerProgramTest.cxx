/*
 * Runs the built MeshScaler program in temporary folders and checks its exit status, output, log
 * and files. WritePopulation makes the usual input: a template, copies of it in known poses, and
 * the model list. As each copy is a similarity transform of the template, the expected results
 * follow from the list's scales alone, and ExpectSameShape compares them point by point with what
 * was written. The later tests give the program bad input or block an output, and check the
 * message and which files are left.
 */
#include "MeshScalerTestShapes.h"
#include "tarvicDamagedMeshFiles.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <regex>

using namespace meshscalertest;
using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

// The folder goes to the runner with the arguments, and the tests name their files relative to it.
ProgramRun RunMeshScaler(const fs::path & folder, std::vector<std::string> arguments)
{
  return RunProgram(BuiltProgram("MeshScaler"), arguments, folder);
}

/** Three poses of one shape, each a proper similarity transform. */
std::vector<Similarity> Poses()
{
  std::vector<Similarity> poses(3);
  poses[0].axis = { 0.3, 1, 0.2 };
  poses[0].angle = 0.8;
  // The fit has to undo the scale of the pose, leaving the list's. A model posed at 1.4 and listed
  // with 2 must end at twice the template's size, not 2.8 times.
  poses[0].scale = 1.4;
  poses[0].shift = { 12, -5, 30 };
  poses[1].axis = { 1, 0, -1 };
  poses[1].angle = 2.9;
  poses[1].scale = 0.6;
  poses[1].shift = { -40, 8, 1 };
  poses[2].axis = { -0.5, 0.5, 1 };
  poses[2].angle = -1.7;
  poses[2].scale = 2.2;
  poses[2].shift = { 3, 3, -90 };
  return poses;
}

/** Writes the template and one model per pose as `extension` files, and the model list with the
 *  given scales. Returns the template. */
vtkSmartPointer<vtkPolyData> WritePopulation(const fs::path & folder, const std::string & extension,
                                             const std::vector<double> & scales)
{
  vtkSmartPointer<vtkPolyData> shape = MakeLumpyShape();
  WriteMesh(shape, folder / ("template" + extension));
  std::string list;
  const auto poses = Poses();
  // One model is written per scale. The poses repeat after three, so a fourth model would take
  // pose 0 again.
  for (std::size_t i = 0; i < scales.size(); ++i)
  {
    const std::string name = "S0" + std::to_string(i + 1) + extension;
    WriteMesh(Transformed(shape, poses[i % poses.size()]), folder / name);
    // std::to_string writes six decimals, so 1.0 becomes "1.000000"; the test of the standard
    // output expects that text.
    list += name + "," + std::to_string(scales[i]) + "\n";
  }
  WriteText(folder / "modellist.txt", list);
  return shape;
}

// Gives the expected place of a model after rigid iterations: its size is scaled about its own
// centroid, while the centroid goes where `centroidScale` puts it. When both factors are equal to
// s, the formula reduces to s * x, which is plain scaling about the origin.
vtkSmartPointer<vtkPolyData> SumOfScaled(vtkPolyData * shape, double scale, double centroidScale)
{
  // scale * (x - c) + centroidScale * c, c the shape's centroid.
  const Points points = PointsOf(shape);
  Point c{ 0, 0, 0 };
  for (const Point & p : points)
  {
    for (int k = 0; k < 3; ++k)
    {
      // The centroid is the mean of the vertices, not of the surface area, in line with a landmark
      // fit that works on vertices.
      c[k] += p[k] / static_cast<double>(points.size());
    }
  }
  auto moved = vtkSmartPointer<vtkPoints>::New();
  for (const Point & p : points)
  {
    moved->InsertNextPoint(scale * (p[0] - c[0]) + centroidScale * c[0], scale * (p[1] - c[1]) + centroidScale * c[1],
                           scale * (p[2] - c[2]) + centroidScale * c[2]);
  }
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  surface->SetPoints(moved);
  surface->SetPolys(shape->GetPolys());
  return surface;
}

// Compares vertex i with vertex i, so both surfaces need the same numbering; callers pass the
// expected shape through an STL file when the written one is an STL. The bound of 1e-4 of the size
// leaves room for coordinates stored as float or as text.
void ExpectSameShape(const fs::path & written, vtkPolyData * expected, const std::string & what)
{
  // A missing file ends this helper alone; the calling test goes on to its other files.
  ASSERT_TRUE(fs::exists(written)) << written;
  const Points actual = PointsOf(ReadMesh(written));
  const Points wanted = PointsOf(expected);
  EXPECT_LT(RmsDistance(actual, wanted), 1e-4 * Size(wanted)) << what << ": " << written;
}

struct AlignCase
{
  std::string extension;
  int iterations;
  std::vector<double> scales;
};

// GoogleTest finds this overload by the argument's type and uses it in failure messages in place
// of a dump of the bytes.
void PrintTo(const AlignCase & c, std::ostream * os)
{
  *os << c.extension << " models, --iter " << c.iterations;
}

class MeshScalerAlignment : public ::testing::TestWithParam<AlignCase>
{
};

// Covers runs with and without Procrustes iterations. The models differ from the template by pose
// and size alone, so the fits are exact up to rounding and every output can be worked out in
// advance.
TEST_P(MeshScalerAlignment, BringsSimilarCopiesBackOntoTheTemplateAtTheirScale)
{
  const AlignCase & c = GetParam();
  TemporaryFolder folder("meshscaler");
  vtkSmartPointer<vtkPolyData> shape = WritePopulation(folder.Path(), c.extension, c.scales);
  const ProgramRun run = RunMeshScaler(folder.Path(), { "modellist.txt", "template" + c.extension, "out", "out/avgModel.stl",
                                                        "--iter", std::to_string(c.iterations), "--log", "log.txt" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // An error that was logged without changing the exit status would slip past the check above.
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;

  // The STL files number their vertices by first appearance; the template file of an STL
  // population already does.
  vtkSmartPointer<vtkPolyData> reference = c.extension == ".stl" ? ReadMesh(folder / "template.stl") : shape;
  // For the scales 1, 2 and 0.5 this gives 3.5 / 3, about 1.167.
  double meanScale = 0.0;
  for (const double s : c.scales)
  {
    meanScale += s / static_cast<double>(c.scales.size());
  }
  for (std::size_t i = 0; i < c.scales.size(); ++i)
  {
    const std::string id = "S0" + std::to_string(i + 1);
    // Scaled about the origin by the initial alignment; the rigid iterations then bring every
    // model's centroid to the mean of the centroids and turn none of them.
    const double s = c.scales[i];
    // Without iterations the centroid of a model stays at s * c, where the scaling put it. With
    // them it moves to the mean of all centroids, 1.167 * c for the scales 1, 2 and 0.5, while the
    // size stays s.
    ExpectSameShape(folder / "out" / ("Aligned_" + id + ".stl"),
                    ThroughStl(SumOfScaled(reference, s, c.iterations > 0 ? meanScale : s), folder.Path()), "aligned");
    // The template is fitted during the initial alignment, and the iterations do not write it
    // again, so the expected shape is the same for every iteration count.
    ExpectSameShape(folder / "out" / ("Aligned_Template_" + id + ".stl"), ThroughStl(Scaled(reference, s), folder.Path()),
                    "aligned template");
  }
  // The same average is expected with or without iterations. The mean of s * x over the models is
  // meanScale * x, and moving the centroids to their mean does not change that sum.
  ExpectSameShape(folder / "out" / "avgModel.stl", ThroughStl(Scaled(reference, meanScale), folder.Path()), "average");
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshScalerAlignment,
                         ::testing::Values(AlignCase{ ".vtk", 3, { 1.0, 1.0, 1.0 } },
                                           AlignCase{ ".stl", 0, { 1.0, 2.0, 0.5 } },
                                           AlignCase{ ".stl", 4, { 1.0, 2.0, 0.5 } }, AlignCase{ ".obj", 2, { 1.5, 1.5 } }),
                         [](const auto & testInfo) {
                           // Test names take letters, digits and underscores, so the dot of the
                           // extension is cut off: the first case becomes "vtk_iter3_3models". The
                           // scales themselves are not in the name, so two cases that differ in
                           // nothing else would clash.
                           return testInfo.param.extension.substr(1) + "_iter" + std::to_string(testInfo.param.iterations) +
                                  "_" + std::to_string(testInfo.param.scales.size()) + "models";
                         });

// Runs the same input with three average names; the extension alone decides the file format.
TEST(MeshScaler, AverageIsWrittenByTheKindItsNameHolds)
{
  TemporaryFolder folder("meshscaler");
  vtkSmartPointer<vtkPolyData> shape = WritePopulation(folder.Path(), ".vtk", { 1.0, 1.0 });
  for (const std::string average : { "avg.stl", "avg.vtk", "avg.obj" })
  {
    const ProgramRun run = RunMeshScaler(folder.Path(), { "modellist.txt", "template.vtk", "out", average, "--iter", "1",
                                                          "--log", "log.txt" });
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // The line feeds on both sides make sure that the name stands on a line of its own and is not
    // part of a longer path.
    EXPECT_NE(run.out.find("\n" + average + "\n"), std::string::npos) << run.out;
    // An STL file holds no shared vertices, so reading one numbers them anew; the expected shape
    // takes the same way. The other two kinds keep the numbering. The temporary behind the raw
    // pointer lives until the call returns.
    ExpectSameShape(folder / average, average == "avg.stl" ? ThroughStl(shape, folder.Path()).Get() : shape.Get(), average);
  }
}

// Compares the whole text of the file, so a change in number format, face order or trailing blanks
// shows up, not just a change in shape.
TEST(MeshScaler, ObjAverageTextIsExact)
{
  // A tetrahedron away from every coordinate plane, so that rounding in the fits cannot show in
  // six significant digits; the models are turned and moved copies of it.
  TemporaryFolder folder("meshscaler");
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetDataTypeToDouble();
  points->InsertNextPoint(1.5, 3, 4.25);
  points->InsertNextPoint(1.5, 1, 2.25);
  points->InsertNextPoint(-0.5, 3, 2.25);
  points->InsertNextPoint(-0.5, 1, 4.25);
  auto cells = vtkSmartPointer<vtkCellArray>::New();
  // The indices count from 0 here and from 1 in the OBJ text, so { 0, 3, 1 } must appear as "f 1 4
  // 2".
  for (const auto & t : std::vector<std::array<vtkIdType, 3>>{ { 0, 1, 2 }, { 0, 3, 1 }, { 0, 2, 3 }, { 1, 3, 2 } })
  {
    cells->InsertNextCell(3, t.data());
  }
  auto tetrahedron = vtkSmartPointer<vtkPolyData>::New();
  tetrahedron->SetPoints(points);
  tetrahedron->SetPolys(cells);
  WriteMesh(tetrahedron, folder / "template.vtk");
  Similarity quarterTurn;
  // acos(0) is a quarter turn in radians; twice that, further down, is the half turn.
  quarterTurn.angle = std::acos(0.0);
  quarterTurn.shift = { 10, 20, 30 };
  WriteMesh(Transformed(tetrahedron, quarterTurn), folder / "A.vtk");
  Similarity halfTurn;
  halfTurn.axis = { 1, 0, 0 };
  halfTurn.angle = 2 * std::acos(0.0);
  WriteMesh(Transformed(tetrahedron, halfTurn), folder / "B.vtk");
  WriteText(folder / "list.txt", "A.vtk,1.0\nB.vtk,1.0\n");

  // No --iter is given, so the default of 100 iterations runs; the expected text must survive all
  // of them.
  const ProgramRun run = RunMeshScaler(folder.Path(), { "list.txt", "template.vtk", "out", "avg.obj", "--log", "log.txt" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(ReadText(folder / "avg.obj"), "# wavefront obj file written by the visualization toolkit\n\n"
                                          "mtllib NONE\n\n"
                                          "v 1.5 3 4.25\nv 1.5 1 2.25\nv -0.5 3 2.25\nv -0.5 1 4.25\n"
                                          "\ng grp1\nusemtl mtlNONE\n"
                                          "f 1 2 3 \nf 1 4 2 \nf 1 3 4 \nf 2 4 3 \n");
}

// Returns the message part of every line in the files named `stem` + "_" and more. The order in
// which a folder lists its files is unspecified, so the result is in log order just when one such
// file exists.
std::vector<std::string> LogMessages(const fs::path & folder, const std::string & stem)
{
  std::vector<std::string> messages;
  for (const auto & entry : fs::directory_iterator(folder))
  {
    // rfind with a start of 0 can match at the beginning only, which makes it a prefix test.
    if (entry.path().filename().string().rfind(stem + "_", 0) != 0)
    {
      continue;
    }
    std::istringstream text(ReadText(entry.path()));
    std::string line;
    while (std::getline(text, line))
    {
      const auto at = line.find("] [] ");
      // The marker is five characters long, so the message starts right behind it. A line without
      // the marker is kept whole, so unexpected text fails a comparison instead of vanishing.
      messages.push_back(at == std::string::npos ? line : line.substr(at + 5));
    }
  }
  return messages;
}

// Pins the exact standard output and log of a small run with two models and two iterations.
TEST(MeshScaler, StandardOutputAndLogFollowTheRun)
{
  // Every iteration logs each model's ID and path and prints its Aligned name; the Aligned files
  // are written once, after the last.
  const std::string a1 = "out/nested//Aligned_S01.stl";
  const std::string a2 = "out/nested//Aligned_S02.stl";
  TemporaryFolder folder("meshscaler");
  WritePopulation(folder.Path(), ".vtk", { 1.0, 2.0 });
  // An output folder given with a trailing separator gives doubled separators in every name; a
  // missing folder is made.
  const ProgramRun run = RunMeshScaler(folder.Path(), { "modellist.txt", "template.vtk", "out/nested/", "avg.vtk", "--iter",
                                                        "2", "--log", "run" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The text opens with the model list as it was read, followed by an empty line. Each Aligned
  // name then occurs three times, once from the initial alignment and once from each of the two
  // iterations.
  EXPECT_EQ(run.out, "S01.vtk,1.000000\nS02.vtk,2.000000\n\n"
                     "numModels 2\n"
                     "S01.vtk\nnumPoints 162\n" +
                       a1 +
                       "\nout/nested//Aligned_Template_S01.stl\n"
                       "S02.vtk\nnumPoints 162\n" +
                       a2 + "\nout/nested//Aligned_Template_S02.stl\n" + a1 + "\n" + a2 + "\n" + a1 + "\n" + a2 +
                       "\n"
                       "avg.vtk\n");
  for (const char * name : { "Aligned_S01.stl", "Aligned_S02.stl", "Aligned_Template_S01.stl", "Aligned_Template_S02.stl" })
  {
    EXPECT_TRUE(fs::exists(folder / "out" / "nested" / name)) << name;
  }
  // The iterations log the Aligned names and not S01.vtk and S02.vtk, because the initial
  // alignment has already replaced the paths.
  EXPECT_EQ(LogMessages(folder.Path(), "run"), (std::vector<std::string>{
                                                 "Reading Model List...",
                                                 "Reading Model List: Done",
                                                 "Model List Size: 2",
                                                 "Initial Alignment using Template...",
                                                 "Initial alignment with template model",
                                                 "Initial alignment with template model: Done",
                                                 "Initial Alignment using Template: Done",
                                                 "Initial Average...",
                                                 "Initial Average: Done",
                                                 "Iterative Process...",
                                                 "Model ID: 0 file: " + a1,
                                                 "Model ID: 1 file: " + a2,
                                                 "Model ID: 0 file: " + a1,
                                                 "Model ID: 1 file: " + a2,
                                                 "Iterative Process: Done",
                                               }));
}

TEST(MeshScaler, LogOfTheLongestRunHasALinePerModelAndIteration)
{
  // The most iterations the program takes: the bound on --iter is what bounds the log.
  TemporaryFolder folder("meshscaler");
  WritePopulation(folder.Path(), ".vtk", { 1.0, 2.0 });
  const ProgramRun run = RunMeshScaler(folder.Path(), { "modellist.txt", "template.vtk", "out", "avg.vtk", "--iter", "1000",
                                                        "--log", "run" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Eleven lines do not depend on the iteration count: the log of the two-iteration test above has
  // 15, of which 2 * 2 are "Model ID" lines.
  EXPECT_EQ(LogMessages(folder.Path(), "run").size(), 11u + 2 * 1000);
  std::size_t printed = 0;
  // The search text does not match the "out/Aligned_Template_S0" names, so just the Aligned lines
  // are counted.
  for (std::size_t at = run.out.find("out/Aligned_S0"); at != std::string::npos; at = run.out.find("out/Aligned_S0", at + 1))
  {
    ++printed;
  }
  EXPECT_EQ(printed, 2u + 2 * 1000); // the initial alignment's and every iteration's
}

// With one model there is nothing to average or iterate. The Aligned file must come from the
// initial alignment, and the average named on the command line must not appear.
TEST(MeshScaler, SingleModelWritesItsAlignedFilesAndNoAverage)
{
  TemporaryFolder folder("meshscaler");
  vtkSmartPointer<vtkPolyData> shape = WritePopulation(folder.Path(), ".vtk", { 2.0 });
  // Saved as editors on Windows save it: a UTF-8 byte-order mark before the first path.
  WriteText(folder / "modellist.txt", "\xef\xbb\xbf" + ReadText(folder / "modellist.txt"));
  const ProgramRun run = RunMeshScaler(folder.Path(),
                                       { "modellist.txt", "template.vtk", "out", "out/avg.stl", "--log", "run" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  ExpectSameShape(folder / "out" / "Aligned_S01.stl", ThroughStl(Scaled(shape, 2.0), folder.Path()), "aligned");
  ExpectSameShape(folder / "out" / "Aligned_Template_S01.stl", ThroughStl(Scaled(shape, 2.0), folder.Path()),
                  "aligned template");
  EXPECT_FALSE(fs::exists(folder / "out" / "avg.stl"));
  const auto messages = LogMessages(folder.Path(), "run");
  ASSERT_FALSE(messages.empty());
  // The last message shows that the run ended on the path for a single model.
  EXPECT_EQ(messages.back(), "Single Model Initialization: Done");
}

// One run that must be refused: what is changed from the standard input, and a piece of the
// message that has to appear.
struct RefusedCase
{
  std::string name;
  std::string list;                   // model list text ("" keeps the default)
  std::vector<std::string> arguments; // after the program name
  // Searched for within the error output, so it may be a fragment of the line.
  std::string message;
  // Runs after the standard files and the list are in place, so it can add to them or replace
  // them; it may be empty.
  std::function<void(const fs::path &)> prepare;
};

std::vector<RefusedCase> RefusedCases()
{
  const std::vector<std::string> standard = { "modellist.txt", "template.vtk", "out", "avg.stl", "--log", "run" };
  // Replaces one standard argument by its position: 0 is the list, 1 the template, 2 the output
  // folder, 3 the average and 5 the log name.
  auto with = [&](std::size_t at, const std::string & value) {
    auto arguments = standard;
    arguments[at] = value;
    return arguments;
  };
  // Adds options behind the standard arguments and leaves those as they are.
  auto plus = [&](std::vector<std::string> more) {
    auto arguments = standard;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  // An empty list text means "keep the default", so the list without models is written as two line
  // feeds. The list with a NUL gives its length, 10 + 3 + 8 = 21, because the constructor would
  // otherwise stop at the NUL. Its literal is split so that the 2 after \0 is not taken as part of
  // the octal escape.
  return {
    { "UnreadableList", "", with(0, "missing.txt"), "cannot read the model list \"missing.txt\"", {} },
    { "EmptyList", "\n\n", standard, "names no model", {} },
    { "ListThatIsAFolder", "", with(0, "out"), "cannot read the model list \"out\"",
      [](const fs::path & folder) { fs::create_directory(folder / "out"); } },
    { "ModelThatIsAFolder", "S01.vtk,1\nS03.vtk,1\n", standard, "\"S03.vtk\": it is a folder",
      [](const fs::path & folder) { fs::create_directory(folder / "S03.vtk"); } },
    { "UnreadableTemplate", "", with(1, "missing.vtk"), "missing.vtk", {} },
    { "TemplateOfNoKnownKind", "", with(1, "template.ply"), "none of the kinds", {} },
    { "UnreadableModel", "S01.vtk,1\nS09.vtk,1\n", standard, "S09.vtk", {} },
    { "ModelWithOtherVertexCount", "S01.vtk,1\nsmall.vtk,1\n", standard, "has 42 vertices",
      [](const fs::path & folder) { WriteMesh(MakeLumpyShape(1), folder / "small.vtk"); } },
    { "ModelWithAllPointsAtOnePlace", "S01.vtk,1\nflat.vtk,1\n", standard, "all its points at one position",
      [](const fs::path & folder) { WriteMesh(Scaled(MakeLumpyShape(), 0.0), folder / "flat.vtk"); } },
    { "NulInAPath",
      std::string("S01.vtk,1\nS0\0"
                  "2.vtk,1\n",
                  21),
      standard,
      "cannot read the model list \"modellist.txt\": line 2 holds the control character \\x00",
      {} },
    { "EscapeInAScale", "S01.vtk,1\nS02.vtk,\x1b[31m1\n", standard, "line 2 holds the control character \\x1b", {} },
    { "NonNumericScale", "S01.vtk,1\nS02.vtk,one\n", standard, "line 2 of the model list", {} },
    { "EmptyScale", "S01.vtk,\nS02.vtk,1\n", standard, "line 1 of the model list", {} },
    { "ZeroScale", "S01.vtk,0\nS02.vtk,1\n", standard, "is not a number above 0", {} },
    { "NegativeScale", "S01.vtk,1\nS02.vtk,-1\n", standard, "is not a number above 0", {} },
    { "LineWithoutItsScale",
      "S01.vtk,1\nS02.vtk\n",
      standard,
      "line 2 of the model list \"modellist.txt\": \"S02.vtk\" has no scale",
      {} },
    { "ScaleWithADecimalComma", "S01.vtk,1,5\nS02.vtk,1\n", standard, "a number with a decimal comma", {} },
    { "ScaleBeyondWhatASurfaceFileHolds",
      "S01.vtk,1\nS02.vtk,1e300\n",
      standard,
      "line 2 of the model list: the scale 1e+300 puts the points of \"S02.vtk\" up to",
      {} },
    { "ModelWithTrianglesMissing", "S01.vtk,1\nfew.vtk,1\n", standard, "has 10 triangles and the template",
      [](const fs::path & folder) {
        // The points all stay and only ten triangles are kept, so the vertex count still matches
        // and the refusal has to come from the triangle count.
        auto shape = MakeLumpyShape();
        auto polys = vtkSmartPointer<vtkCellArray>::New();
        for (vtkIdType c = 0; c < 10; ++c)
        {
          polys->InsertNextCell(shape->GetCell(c)->GetPointIds());
        }
        shape->SetPolys(polys);
        WriteMesh(shape, folder / "few.vtk");
      } },
    { "ModelCutShort", "S01.vtk,1\ncut.stl,1\n", standard, "\"cut.stl\": byte 80: a binary STL of the 320 triangles",
      [](const fs::path & folder) {
        // A binary STL has 80 header bytes, a 4-byte count and 50 bytes per triangle, here 84 +
        // 320 * 50 = 16084. Cut to 8042 bytes it still announces 320 triangles at byte 80, but
        // does not hold them.
        WriteMesh(MakeLumpyShape(), folder / "whole.stl");
        const std::string bytes = ReadText(folder / "whole.stl");
        WriteText(folder / "cut.stl", bytes.substr(0, bytes.size() / 2));
      } },
    // Once an exit 0 with a template vertex at (0, 0, 0), or vertex 2^32 + 1 read as 1.
    { "ModelNamingPointMinus5", "S01.vtk,1\nnegative.vtk,1\n", standard,
      "cell 0 of its POLYGONS names point -5, but the file has",
      [](const fs::path & folder) { WriteSurfaceNamingPoint(MakeLumpyShape(), folder / "negative.vtk", "-5"); } },
    { "ObjModelNamingVertex2To32Plus1", "S01.vtk,1\nfar.obj,1\n", standard, "names vertex 4294967297, but the file defines",
      [](const fs::path & folder) { WriteSurfaceNamingPoint(MakeLumpyShape(), folder / "far.obj", "4294967297"); } },
    { "DuplicateID", "S01.vtk,1\nother/S01.vtk,1\n", standard, "has the ID \"S01\"",
      [](const fs::path & folder) {
        // The two paths differ while their file names agree. Both would give the ID S01 and so the
        // same Aligned file.
        fs::create_directory(folder / "other");
        fs::copy_file(folder / "S01.vtk", folder / "other" / "S01.vtk");
      } },
    { "OutputFolderIsAFile", "", with(2, "blocker"), "cannot make the output folder \"blocker\"",
      [](const fs::path & folder) { WriteText(folder / "blocker", "keep"); } },
    { "AverageOverwritesAModel", "", with(3, "S02.vtk"), "would overwrite the input \"S02.vtk\"", {} },
    { "AverageOfNoKnownKind", "", with(3, "avg.ply"), "none of the kinds", {} },
    { "NegativeIterations", "", plus({ "--iter", "-1" }), "error: --iter must be from 0 to 1000 (it is -1)", {} },
    { "IterationsBeyondAnyConvergence",
      "",
      plus({ "--iter", "2147483647" }),
      "error: --iter must be from 0 to 1000 (it is 2147483647)",
      {} },
    { "VerbosityIsNoOption", "", plus({ "--verbosity", "1" }), "PARSE ERROR", {} },
    { "EmptyOutputFolder", "", with(2, ""), "output folder (_OutputDir) is empty", {} },
    { "LogInsideAFile", "", with(5, "blocker/run"), "the folder \"blocker\" of the log \"blocker/run\" cannot be made",
      [](const fs::path & folder) { WriteText(folder / "blocker", "keep"); } },
  };
}

void PrintTo(const RefusedCase & c, std::ostream * os)
{
  *os << c.name;
}

class MeshScalerRefuses : public ::testing::TestWithParam<RefusedCase>
{
};

// Each case must end with status 1 and its message, and leave no result behind. The output checks
// matter as much as the message: a refusal that comes after the first write would fail them.
TEST_P(MeshScalerRefuses, WithAMessageAndWritesNothing)
{
  const RefusedCase & c = GetParam();
  TemporaryFolder folder("meshscaler");
  WritePopulation(folder.Path(), ".vtk", { 1.0, 1.0 });
  if (!c.list.empty())
  {
    WriteText(folder / "modellist.txt", c.list);
  }
  // Most cases need no preparation, and calling an empty std::function would throw.
  if (c.prepare)
  {
    c.prepare(folder.Path());
  }
  // An average from an earlier run stays as it was.
  WriteText(folder / "avg.stl", "earlier average");
  const ProgramRun run = RunMeshScaler(folder.Path(), c.arguments);
  EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  // The text is no valid STL, so any write to the file, even of a correct average, would show
  // here.
  EXPECT_EQ(ReadText(folder / "avg.stl"), "earlier average");
  EXPECT_FALSE(fs::exists(folder / "out" / "Aligned_S01.stl"));
  EXPECT_FALSE(fs::exists(folder / "out" / "Aligned_Template_S01.stl"));
  for (const auto & written : run.filesWritten)
  {
    // The log is the one new file allowed. The average is let through by name because its content
    // has been compared above.
    EXPECT_TRUE(written.rfind("run_", 0) == 0 || written == "avg.stl") << written;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MeshScalerRefuses, ::testing::ValuesIn(RefusedCases()),
                         [](const auto & testInfo) { return testInfo.param.name; });

// Feeds each damaged file to the program as the second model, behind a good one, and expects the
// message to give both its path and the reason listed for it.
TEST(MeshScaler, RefusesEveryDamagedSurfaceOfTheTableWithItsPlaceAndProblem)
{
  // Such files once crashed the legacy reader, or were read as something they are not (exit 0).
  TemporaryFolder folder("meshscaler-damaged");
  WritePopulation(folder.Path(), ".vtk", { 1.0 });
  for (const DamagedMeshCase & file : WriteDamagedSurfaces(folder / "damaged"))
  {
    if (file.path.extension() == ".vtp")
    {
      continue; // no surface kind of MeshScaler's
    }
    SCOPED_TRACE(file.name);
    // The path is joined with a forward slash and written to the list in the same form, so the
    // message can be searched for exactly this text.
    const std::string path = "damaged/" + file.path.filename().string();
    WriteText(folder / "modellist.txt", "S01.vtk,1\n" + path + ",1\n");
    const ProgramRun run = RunMeshScaler(folder.Path(),
                                         { "modellist.txt", "template.vtk", "out", "avg.stl", "--log", "run" });
    EXPECT_EQ(run.exitStatus, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("\"" + path + "\": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(file.reason), std::string::npos) << run.err;
    for (const auto & written : run.filesWritten)
    {
      EXPECT_EQ(written.rfind("run_", 0), 0u) << written;
    }
    // No average was placed beforehand in this folder, so its mere existence would mean that a
    // refused run had written one.
    EXPECT_FALSE(fs::exists(folder / "avg.stl"));
  }
}

// The two cases fail at different times: one while the template files of the initial alignment are
// being written, the other after the iterations, when the Aligned files are already there.
TEST(MeshScaler, AFailedRunRemovesTheFilesItWroteAndKeepsEarlierOnes)
{
  // Runs that fail after writing: one Aligned_Template file cannot be written (the others of the
  // initial alignment are), or the average cannot be written after every Aligned file was. An
  // Aligned file of an earlier run stays.
  const struct
  {
    const char * what;
    // Relative to the run's folder and with forward slashes, because it is also searched for in
    // the error text.
    const char * blocked; // a folder where the run writes this output
    std::vector<std::string> arguments;
  } cases[] = {
    { "template of the second model",
      "out/Aligned_Template_S02.stl",
      { "modellist.txt", "template.vtk", "out", "avg.stl", "--iter", "2" } },
    { "average", "out/avg.stl", { "modellist.txt", "template.vtk", "out", "out/avg.stl", "--iter", "2" } },
  };
  for (const auto & c : cases)
  {
    SCOPED_TRACE(c.what);
    TemporaryFolder folder("meshscaler");
    WritePopulation(folder.Path(), ".vtk", { 1.0, 2.0, 1.5 });
    // A folder with the name of the output makes opening that file fail, whatever rights the user
    // running the test has. The call creates "out" as well, which the next line needs.
    fs::create_directories(folder / c.blocked);
    // This file exists before the run, so the clean-up must leave it. The check below looks at its
    // name and not its content, since the case that fails at the average has written over it by
    // then.
    WriteText(folder / "out" / "Aligned_S03.stl", "earlier");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), { "--log", "run" });
    const ProgramRun run = RunMeshScaler(folder.Path(), arguments);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find(std::string("\"") + c.blocked), std::string::npos) << run.err;
    std::vector<std::string> left;
    for (const auto & entry : fs::directory_iterator(folder / "out"))
    {
      // Skips the folder that blocks the output, which is still there after the run.
      if (entry.is_regular_file())
      {
        left.push_back(entry.path().filename().string());
      }
    }
    EXPECT_EQ(left, std::vector<std::string>{ "Aligned_S03.stl" });
    const auto messages = LogMessages(folder.Path(), "run");
    // The removal, then the cause as the last line.
    ASSERT_GE(messages.size(), 2u);
    // The search text ends within a path, as the first file named depends on the case; it must be
    // one of the run's own files in "out".
    EXPECT_EQ(messages[messages.size() - 2].rfind("the files this run had written are removed: \"out/Aligned_", 0), 0u)
      << messages[messages.size() - 2];
    EXPECT_NE(messages.back().find(std::string("\"") + c.blocked), std::string::npos) << messages.back();
  }
}

// Checks what the program tells about itself: the XML description, the help text and the echo of
// its arguments. Other programs may read the XML, so the parameter names and their order are
// pinned along with the limits of --iter.
TEST(MeshScaler, XmlDescriptionAndEcho)
{
  TemporaryFolder folder("meshscaler");
  const ProgramRun xml = RunMeshScaler(folder.Path(), { "--xml" });
  EXPECT_EQ(xml.exitStatus, 0);
  EXPECT_NE(xml.out.find("<description>Normalization of surface models (volume, position and orientation) </description>"),
            std::string::npos);
  // The quotes belong to the default as the description gives it. The pattern allows any white
  // space between the tags, so a change of indentation does not fail the test.
  EXPECT_TRUE(std::regex_search(xml.out, std::regex(R"(<name>_Log</name>\s*<default>"MeshScaler.log"</default>)")));
  EXPECT_TRUE(std::regex_search(
    xml.out, std::regex(R"(<longflag>--iter</longflag>\s*<constraints>\s*<minimum>0</minimum>\s*<maximum>1000</maximum>)")));
  const ProgramRun help = RunMeshScaler(folder.Path(), { "--help" });
  // The parser wraps its help lines: compared with every run of white space as one blank.
  const std::string helpText = std::regex_replace(help.out, std::regex(R"(\s+)"), " ");
  EXPECT_NE(helpText.find("Iteration for generalized Procrustes analysis (value: 100) (range: 0 to 1000)"),
            std::string::npos)
    << help.out;
  // The parameters of the description, in their order, and no other.
  std::vector<std::string> names;
  const std::regex name(R"(<name>(\w+)</name>)");
  for (auto found = std::sregex_iterator(xml.out.begin(), xml.out.end(), name); found != std::sregex_iterator(); ++found)
  {
    // Group 1 is the text between the tags; group 0 would include the tags.
    names.push_back((*found)[1]);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{ "_ModelList", "_TemFile", "_OutputDir", "_AverageFile", "_Iteration", "_Log" }));

  WritePopulation(folder.Path(), ".vtk", { 1.0 });
  // Leaves out --iter and --log so that the echo shows their defaults, 100 and the quoted log
  // name. The program still carries out the run, as the log looked for below proves.
  const ProgramRun echo = RunMeshScaler(folder.Path(), { "--echo", "modellist.txt", "template.vtk", "out", "avg.stl" });
  EXPECT_EQ(echo.exitStatus, 0) << echo.err;
  // Only the beginning of the output is compared, because the output of the run follows the echo.
  EXPECT_EQ(echo.out.rfind("Command Line Arguments\n"
                           "    _ModelList: modellist.txt\n"
                           "    _TemFile: template.vtk\n"
                           "    _OutputDir: out\n"
                           "    _AverageFile: avg.stl\n"
                           "    _Iteration: 100\n"
                           "    _Log: \"MeshScaler.log\"\n",
                           0),
            0u)
    << echo.out;
  // The default log name's quotes belong to no file name.
  bool defaultLog = false;
  for (const auto & entry : fs::directory_iterator(folder.Path()))
  {
    // The result is carried through the loop, since the folder also holds the input and the
    // outputs and its order is unspecified.
    defaultLog = defaultLog || entry.path().filename().string().rfind("MeshScaler.log_", 0) == 0;
  }
  EXPECT_TRUE(defaultLog);
}

} // namespace
