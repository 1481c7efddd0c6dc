// Every input VertexTagger refuses: the run fails with a message on standard error, and nothing
// in the folder is written or changed but the log.
#include "VertexTaggerTestData.h"
#include "tarvicDamagedImageFiles.h"
#include "tarvicDamagedMeshFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace vertextagger::testing;
using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

// One command line that must fail. The file names are relative to the folder filled by
// WriteInputs, and the test itself adds the --log option.
struct RefusalCase
{
  const char * name;
  std::vector<std::string> arguments;
  // Looked up as plain substrings, so a case may quote a whole message or just the part that
  // identifies the problem.
  std::vector<std::string> messages; // each must stand on standard error
};

void PrintTo(const RefusalCase & c, std::ostream * out)
{
  *out << c.name;
}

const std::vector<Point> Points = { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 1, 0 }, { 3, 2, 1 } };
// These follow the label formula of WriteInputs with the points read as voxel indices: (2, 1, 0)
// gives 1 + 2 + 4 = 7 and (3, 2, 1) gives 1 + 3 + 8 = 12.
const std::vector<int> Labels = { 1, 2, 7, 12 };

/** The files every case starts from. */
void WriteInputs(const fs::path & folder)
{
  MaskSpec grid;
  grid.size = { 4, 4, 4 };
  // The values run from 1 to 16 and repeat in each slice, since k is ignored. They fit in an
  // unsigned char and are never the background 0.
  const auto label = [](unsigned i, unsigned j, unsigned) { return 1 + i + 4 * j; };
  WriteLabelMap(grid, label, LabelPixel::UnsignedChar, folder / "map.nrrd");
  WriteLabelMap(grid, label, LabelPixel::Short, folder / "map.nii.gz");
  // The pixel type must be a floating one here: an integer type would cut 2.5 to 2 and the map
  // would hold whole numbers.
  WriteLabelMap(
    grid, [](unsigned, unsigned, unsigned) { return 2.5; }, LabelPixel::Float, folder / "fraction.nrrd");
  WritePoints(Points, &Labels, folder / "surface.vtk");
  WritePoints(Points, nullptr, folder / "unlabelled.vtk");
  WritePoints({}, nullptr, folder / "empty.vtk");
  // The first four points and labels equal those of surface.vtk, so the two surfaces differ in
  // nothing but the extra vertex.
  const std::vector<Point> five = { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 1, 0 }, { 3, 2, 1 }, { 0, 1, 2 } };
  const std::vector<int> fiveLabels = { 1, 2, 7, 12, 5 };
  WritePoints(five, &fiveLabels, folder / "five.vtk");
  // The last argument stores the same whole numbers in a float array, so the array's type alone
  // sets this file apart from surface.vtk.
  WritePoints(Points, &Labels, folder / "float-labels.vtk", true);
  // The content is that of a readable surface; just the extension is one the program does not
  // take.
  fs::copy_file(folder / "surface.vtk", folder / "surface.ply");
  // Surfaces that promise what they do not hold.
  const std::string header = "# vtk DataFile Version 4.2\nsurface\nASCII\nDATASET POLYDATA\n";
  const std::string points = "POINTS 4 float\n0 0 0 1 0 0 0 1 0 0 0 1\n";
  // The 8 counts the integers of both cells: a length and three point ids each.
  const std::string triangles = "POLYGONS 2 8\n3 0 1 2\n3 0 1 3\n";
  std::ofstream(folder / "nan.vtk") << header << "POINTS 4 float\n0 0 0 nan 0 0 0 1 0 0 0 1\n" << triangles;
  std::ofstream(folder / "index.vtk") << header << points << "POLYGONS 2 8\n3 0 1 2\n3 0 1 7\n";
  std::ofstream(folder / "negative.vtk") << header << points << "POLYGONS 2 8\n3 0 -5 2\n3 0 1 3\n";
  const std::string vertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n";
  for (const std::string number : { "2147483648", "4294967296", "4294967297" })
  {
    std::ofstream(folder / ("far-" + number + ".obj")) << vertices << "f 1 " << number << " 3\nf 1 2 4\n";
  }
  std::ofstream(folder / "count.vtk") << header << "POINTS 40 float\n0 0 0 1 0 0 0 1 0 0 0 1\n" << triangles;
  // Writing an empty string still creates the file, with zero bytes.
  std::ofstream(folder / "nothing.vtk") << "";
  std::ofstream(folder / "nothing.stl") << "";
  std::ofstream(folder / "garbage.nrrd") << "not an image\n";
  std::ofstream(folder / "garbage.vtk") << "not a surface\n";
  // The comparison cases name this file as their output, so a line appended to it, or its loss,
  // shows in the snapshot.
  std::ofstream(folder / "result.txt") << "earlier line\n";
  // A folder whose name ends like a surface file; the cases use it both as an input and as an
  // output.
  fs::create_directory(folder / "folder.vtk");
  fs::create_directory(folder / "maps");
}

// Maps each path below the folder to the content of the file, or to a marker for a folder, so that
// comparing two snapshots finds files added, removed or changed and even a new empty folder. A
// file rewritten with the same bytes goes unnoticed.
std::map<std::string, std::string> Snapshot(const fs::path & folder)
{
  std::map<std::string, std::string> files;
  for (const auto & entry : fs::recursive_directory_iterator(folder))
  {
    const std::string name = fs::relative(entry.path(), folder).string();
    files[name] = entry.is_regular_file() ? ReadText(entry.path()) : "<folder>";
  }
  return files;
}

const std::string InputFile1 = "Input file 1 cannot be loaded.";
// The capital F is needed: messages are matched letter by letter, and this one is not spelled like
// InputFile1.
const std::string InputFile2 = "Input File 2 cannot be loaded.";
const std::string TransferFailed = "Failed to transfer the label information from input file 2 to input file 1.";
// Expected from transfer and comparison alike when the second input is a surface with another
// number of vertices.
const std::string CountsDiffer = "The number of points of surface1 is not same as that of surface2.";

// The table behind the parameterized test. Each name must be unique and fit for a test name. Cases
// without --type run the program's default mode, and the ones built through the helper below run a
// comparison. Where several things are wrong at once, the expected message also fixes which is
// found first.
std::vector<RefusalCase> Cases()
{
  const std::vector<std::string> compare = { "--type", "compare" };
  // The first list is taken by value, so the shared option list stays as it is. The options end up
  // in front of the file names, as in --type compare nothing.stl map.nrrd result.txt.
  const auto with = [](std::vector<std::string> arguments, const std::vector<std::string> & more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  return {
    { "MissingSurface", { "missing.vtk", "map.nrrd", "out.vtk" }, { "\"missing.vtk\": no such file", InputFile1 } },
    { "UnreadableSurface", { "garbage.vtk", "map.nrrd", "out.vtk" }, { "\"garbage.vtk\"", InputFile1 } },
    { "SurfaceThatIsAFolder", { "folder.vtk", "map.nrrd", "out.vtk" }, { "\"folder.vtk\": it is a folder", InputFile1 } },
    { "ImageAsSurface", { "map.nii.gz", "map.nrrd", "out.vtk" }, { "Image Input.", InputFile1 } },
    { "SurfaceWithANaNPoint",
      { "nan.vtk", "map.nrrd", "out.vtk" },
      { InputFile1 +
        " Cannot read the mesh file \"nan.vtk\": line 6: point 1 has a coordinate that is not a finite number" } },
    { "SurfaceWithAnIndexOutOfRange",
      { "index.vtk", "map.nrrd", "out.vtk" },
      { InputFile1 + " Cannot read the mesh file \"index.vtk\": line 9: cell 1 of its POLYGONS names point 7, but the file "
                     "has 4 points" } },
    // Once read with the cell as it stood (exit 0), or 2^32 + 1 as vertex 1.
    { "SurfaceWithANegativePointId",
      { "negative.vtk", "map.nrrd", "out.vtk" },
      { InputFile1 + " Cannot read the mesh file \"negative.vtk\": line 8: cell 0 of its POLYGONS names point -5, but "
                     "the file has 4 points" } },
    { "ObjFaceNamingVertex2To31",
      { "far-2147483648.obj", "map.nrrd", "out.vtk" },
      { InputFile1 + " Cannot read the mesh file \"far-2147483648.obj\": line 5 names vertex 2147483648, but the file "
                     "defines 4" } },
    { "ObjFaceNamingVertex2To32",
      { "far-4294967296.obj", "map.nrrd", "out.vtk" },
      { "\"far-4294967296.obj\": line 5 names vertex 4294967296, but the file defines 4" } },
    { "ObjFaceNamingVertex2To32Plus1",
      { "far-4294967297.obj", "map.nrrd", "out.vtk" },
      { "\"far-4294967297.obj\": line 5 names vertex 4294967297, but the file defines 4" } },
    { "SurfaceWithAPointCountThatLies",
      { "count.vtk", "map.nrrd", "out.vtk" },
      { InputFile1 +
        " Cannot read the mesh file \"count.vtk\": line 7: its POINTS announce 40 points and only 4 come before" } },
    { "EmptyVtkFile",
      { "nothing.vtk", "map.nrrd", "out.vtk" },
      { InputFile1 + " Cannot read the mesh file \"nothing.vtk\": it does not begin with the line" } },
    { "EmptyStlFile",
      with(compare, { "nothing.stl", "map.nrrd", "result.txt" }),
      { InputFile1 + " Cannot read the mesh file \"nothing.stl\": it holds 0 bytes" } },
    { "UnknownSurfaceType", { "surface.ply", "map.nrrd", "out.vtk" }, { "VTK or STL File only supported.", InputFile1 } },
    { "MissingLabelMap", { "surface.vtk", "missing.nrrd", "out.vtk" }, { "\"missing.nrrd\": no such file", InputFile2 } },
    { "UnreadableLabelMap", { "surface.vtk", "garbage.nrrd", "out.vtk" }, { "\"garbage.nrrd\"", InputFile2 } },
    { "LabelMapThatIsAFolder", { "surface.vtk", "maps", "out.vtk" }, { "\"maps\": it is a folder", InputFile2 } },
    { "FractionalLabelMap", { "surface.vtk", "fraction.nrrd", "out.vtk" }, { "which is not a whole number", InputFile2 } },
    { "MissingSecondSurface", { "surface.vtk", "missing.vtk", "out.vtk" }, { "\"missing.vtk\"", InputFile2 } },
    { "TransferBetweenOtherVertexCounts", { "surface.vtk", "five.vtk", "out.vtk" }, { CountsDiffer, TransferFailed } },
    { "TransferOfRealLabels",
      { "surface.vtk", "float-labels.vtk", "out.vtk" },
      { "The surface2 does not contain any label information as int array.", TransferFailed } },
    { "TransferOverTheSurface", { "surface.vtk", "map.nrrd", "./surface.vtk" }, { "is input file 1" } },
    { "TransferOverTheMap", { "unlabelled.vtk", "map.nrrd", "map.nrrd" }, { "is input file 2" } },
    { "TransferIntoAFolder", { "unlabelled.vtk", "map.nrrd", "folder.vtk" }, { "cannot write the mesh file" } },
    // Found before the inputs are read (the missing surface would be named otherwise).
    { "TransferIntoAMissingFolder",
      { "missing.vtk", "map.nrrd", "missing/out.vtk" },
      { "the folder \"missing\" of the output \"missing/out.vtk\" does not exist" } },
    { "TransferIntoAFolderThatTakesNoFile",
      { "missing.vtk", "map.nrrd", "/sys/out.vtk" },
      { "the folder \"/sys\" of the output \"/sys/out.vtk\" is not writable (permission denied)" } },
    { "CompareMissingSurface", with(compare, { "missing.vtk", "map.nrrd", "result.txt" }), { InputFile1 } },
    { "CompareWithMissingMap", with(compare, { "surface.vtk", "missing.nii.gz", "result.txt" }), { InputFile2 } },
    { "CompareEmptySurface", with(compare, { "empty.vtk", "map.nrrd", "result.txt" }), { "holds no surface points" } },
    { "CompareOtherVertexCounts", with(compare, { "surface.vtk", "five.vtk", "result.txt" }), { CountsDiffer } },
    { "CompareUnlabelledWithMap",
      with(compare, { "unlabelled.vtk", "map.nrrd", "result.txt" }),
      { "The surface model does not contain the labels." } },
    { "CompareWithUnlabelledSurface",
      with(compare, { "surface.vtk", "unlabelled.vtk", "result.txt" }),
      { "The surface models don't contain the labels." } },
    { "CompareRealLabels",
      with(compare, { "float-labels.vtk", "surface.vtk", "result.txt" }),
      { "The surface models don't contain the labels." } },
    { "AppendToTheSurface", with(compare, { "surface.vtk", "map.nrrd", "surface.vtk" }), { "is input file 1" } },
    { "AppendToTheMap", with(compare, { "surface.vtk", "map.nrrd", "map.nrrd" }), { "is input file 2" } },
    { "AppendToAFolder", with(compare, { "surface.vtk", "map.nrrd", "folder.vtk" }), { "it is a folder" } },
    { "AppendInAMissingFolder",
      with(compare, { "missing.vtk", "map.nrrd", "missing/result.txt" }),
      { "the folder \"missing\" of the output \"missing/result.txt\" does not exist" } },
    { "UnknownType", { "surface.vtk", "map.nrrd", "out.vtk", "--type", "label" }, { "label" } },
  };
}

class VertexTaggerRefuses : public ::testing::TestWithParam<RefusalCase>
{
};

// Each case gets a fresh folder with all the inputs, so no case sees what another left behind. The
// folder is recorded before and after the run, and whatever differs outside the logs fails the
// test.
TEST_P(VertexTaggerRefuses, WithAMessageAndWithoutWritingAnything)
{
  const RefusalCase & c = GetParam();
  TemporaryFolder folder("vertextagger");
  WriteInputs(folder.Path());
  const auto before = Snapshot(folder.Path());

  std::vector<std::string> arguments = c.arguments;
  arguments.insert(arguments.end(), { "--log", "logs/run" });
  // Made after the first snapshot, which therefore has no logs entry; the loop below takes those
  // entries out of the second one.
  fs::create_directory(folder / "logs");
  const auto run = RunVertexTagger(folder.Path(), arguments);
  // Exactly 1 is asked for, not just a non-zero status, so that a run ending in another way does
  // not count as a refusal.
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  for (const std::string & message : c.messages)
  {
    EXPECT_NE(run.err.find(message), std::string::npos) << "missing \"" << message << "\" in:\n" << run.err;
  }
  auto after = Snapshot(folder.Path());
  for (auto it = after.begin(); it != after.end();)
  {
    // A match at position 0 means the name begins with logs, which covers the folder and what is
    // in it. Since erase returns the next entry, the loop must not advance a second time after it.
    it = it->first.rfind("logs", 0) == 0 ? after.erase(it) : std::next(it);
  }
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, VertexTaggerRefuses, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RefusalCase> & info) { return info.param.name; });

// The instantiated tests above belong to the suite Cases/VertexTaggerRefuses, so this plain test
// can share the name. All the damaged files are tried in one folder, and the list of files written
// by each run takes the place of the snapshots.
TEST(VertexTaggerRefuses, EveryDamagedSurfaceOfTheTableWithItsPlaceAndProblem)
{
  // Such files once crashed the legacy reader, or were read as something they are not (exit 0).
  TemporaryFolder folder("vertextagger-damaged");
  WriteInputs(folder.Path());
  fs::create_directory(folder / "logs");
  for (const DamagedMeshCase & file : WriteDamagedSurfaces(folder / "damaged"))
  {
    if (file.path.extension() == ".vtp")
    {
      continue; // no surface kind of VertexTagger's
    }
    // Adds the name of the file to each failure below, which would otherwise not tell which turn
    // of the loop it came from.
    SCOPED_TRACE(file.name);
    const std::string path = "damaged/" + file.path.filename().string();
    const auto run = RunVertexTagger(folder.Path(), { path, "map.nrrd", "out.vtk", "--log", "logs/run" });
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    // The message must quote the path as it was given on the command line, subfolder included, and
    // the reason is looked for separately.
    EXPECT_NE(run.err.find(InputFile1 + " Cannot read the mesh file \"" + path + "\": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(file.reason), std::string::npos) << run.err;
    for (const auto & written : run.filesWritten)
    {
      EXPECT_EQ(written.rfind("logs/", 0), 0u) << written;
    }
  }
}

// Runs the shared set of unusable grids and one map of a single voxel through the program. The
// surface is a readable one, so the refusal has to come from the map.
TEST(VertexTaggerLabelMaps, OfGridsNoScanHasAreRefusedAsTheOtherProgramsRefuseThem)
{
  TemporaryFolder folder("vertextagger-grids");
  std::vector<RefusedImageCase> refused = WriteUnusableGrids(folder.Path());
  MaskSpec voxel;
  voxel.size = { 1, 1, 1 };
  WriteLabelMap(
    voxel, [](unsigned, unsigned, unsigned) { return 3; }, LabelPixel::UnsignedChar, folder / "voxel.nrrd");
  refused.push_back({ "one voxel", folder / "voxel.nrrd", "it holds a single voxel along its x axis (1 x 1 x 1)" });
  WritePoints(Points, nullptr, folder / "surface.vtk");
  // Even positions transfer and odd ones compare. The surface has no labels, which a comparison
  // also refuses, so the expected text requires the map to be refused first.
  for (std::size_t n = 0; n < refused.size(); ++n)
  {
    // Transferred and compared by turns.
    const RefusedImageCase & map = refused[n];
    const std::string name = map.path.filename().string();
    const auto run = RunVertexTagger(folder.Path(), { "surface.vtk", name, "out.txt", "--type",
                                                      n % 2 ? "compare" : "transfer", "--log", "run" });
    EXPECT_EQ(run.exitStatus, 1) << map.name;
    EXPECT_NE(run.err.find(InputFile2 + " Cannot read the label map \"" + name + "\": " + map.reason), std::string::npos)
      << map.name << ": " << run.err;
    for (const auto & written : run.filesWritten)
    {
      // The log was named run in the folder itself, so files whose names begin with run_ are the
      // only ones allowed.
      EXPECT_EQ(written.rfind("run_", 0), 0u) << map.name << ": " << written;
    }
  }
}

} // namespace
