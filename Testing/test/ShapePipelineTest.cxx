// The command-line shape pipeline (scripts/shape-pipeline.sh) end to end with the built programs:
// a population of four generated ellipsoids through MaskAverager, the remesher, ShapeFitter,
// MeshScaler and WarpMapper; the warnings of its steps on screen; a work folder used again; the
// folders it refuses before it writes anything.
#include "tarvicEllipsoidDistance.h"
#include "tarvicImageOnGrid.h"
#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <itkImageFileWriter.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

// The script is taken from the source tree, while the programs it runs come from the build folder;
// TARVIC_SOURCE_DIR has to be defined by the build.
const fs::path PipelineScript = fs::path(TARVIC_SOURCE_DIR) / "scripts/shape-pipeline.sh";

// The rows of `axes` are the directions of the three radii, so a positive angle turns the first
// radius from x towards y. At 90 degrees the first row would be (0, 1, 0).
MaskSpec Ellipsoid(std::array<double, 3> radii, double degreesAboutZ)
{
  MaskSpec spec;
  spec.shape = MaskShape::Ellipsoid;
  spec.size = { 64, 64, 64 };
  spec.radii = radii;
  const double a = degreesAboutZ * M_PI / 180.0;
  spec.axes = { std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1 };
  return spec;
}

/** The deformity records of WarpMapper's result file ("<id> v0 v1 ... ***", one after the other
 *  without line ends): id -> values. */
std::map<std::string, std::vector<double>> ReadDeformity(const fs::path & path)
{
  std::map<std::string, std::vector<double>> records;
  const std::string text = ReadText(path);
  std::size_t begin = 0;
  // The comma expression first moves `begin` past the three stars and then searches from there;
  // the other way round it would find the same mark again. Text after the last mark belongs to no
  // record and is dropped.
  for (std::size_t end = text.find("***"); end != std::string::npos; begin = end + 3, end = text.find("***", begin))
  {
    std::istringstream record(text.substr(begin, end - begin));
    std::string id;
    record >> id;
    // The entry exists from here on, even if no value follows, and a second record of the same id
    // would add its values to the first.
    std::vector<double> & values = records[id];
    // Reading ends at the first word that is not a number, so such a record comes out short and
    // fails the caller's comparison with the number of template vertices.
    for (double value; record >> value;)
    {
      values.push_back(value);
    }
  }
  return records;
}

// Runs the script through bash in the parent of the work folder, since the work folder itself may
// not exist yet; a relative option such as "--bin nobin" is therefore looked up beside it. Giving
// `options` replaces the default as a whole, so an empty list also drops the 800 vertices and
// leaves their number to the script.
ProgramRun RunPipeline(const fs::path & masks, const fs::path & work,
                       std::vector<std::string> options = { "--vertices", "800" })
{
  // One folder is passed for all the programs, so they must be built next to MaskAverager.
  std::vector<std::string> arguments = { PipelineScript.string(), masks.string(), work.string(), "--bin",
                                         BuiltProgram("MaskAverager").parent_path().string() };
  arguments.insert(arguments.end(), options.begin(), options.end()); // a later --bin wins
  return RunProgram("/bin/bash", arguments, work.parent_path());
}

/** Every file and folder below `folder`, relative, sorted. */
std::vector<std::string> Entries(const fs::path & folder)
{
  std::vector<std::string> entries;
  for (const auto & entry : fs::recursive_directory_iterator(folder))
  {
    entries.push_back(fs::relative(entry.path(), folder).string());
  }
  // Directory iteration has no fixed order; sorting lets two listings of a folder be compared with
  // ==. Folders are listed as well, so an empty one that was created would show up too.
  std::sort(entries.begin(), entries.end());
  return entries;
}

/** The lines of the text. */
std::vector<std::string> Lines(const std::string & text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A last line without a line end is kept, and a final line end adds no empty line.
  for (std::string line; std::getline(in, line);)
  {
    lines.push_back(line);
  }
  return lines;
}

TEST(ShapePipeline, FourEllipsoidsGiveCorrespondingModelsOnTheirObjectsAndFiniteDeformities)
{
  TemporaryFolder folder("shape-pipeline");
  // The keys become the mask file names and, without the extension, the subject names that the
  // pipeline uses for its folders, models and summary rows. Both the radii and the turn about z
  // vary, so the subjects differ in shape and in pose.
  const std::map<std::string, MaskSpec> population = {
    { "S01", Ellipsoid({ 20, 14, 11 }, 0) },
    { "S02", Ellipsoid({ 22, 15, 12 }, 15) },
    { "S03", Ellipsoid({ 18, 13, 10 }, -10) },
    { "S04", Ellipsoid({ 21, 12, 12 }, 25) },
  };
  fs::create_directories(folder / "masks");
  for (const auto & [name, spec] : population)
  {
    WriteMask(spec, folder / "masks" / (name + ".nii.gz"));
  }

  const fs::path work = folder / "work";
  const ProgramRun run = RunPipeline(folder / "masks", work);
  // Fatal, because everything below reads files that only a finished run leaves behind.
  ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;

  const auto templateSurface = ReadMesh(work / "Template.stl");
  ASSERT_GT(templateSurface->GetNumberOfPoints(), 0);
  for (const char * name :
       { "SmoothAverageSurface.vtk", "Template.vtk", "Alignment/avgModel.stl", "Alignment/deformity.txt" })
  {
    EXPECT_TRUE(fs::is_regular_file(work / name)) << name;
  }

  const auto deformity = ReadDeformity(work / "Alignment/deformity.txt");
  for (const auto & [name, spec] : population)
  {
    SCOPED_TRACE(name);
    // The model name serves both in file names and as the record id in the deformity file: S01
    // gives S01/S01_Model.stl, Alignment/Aligned_S01_Model.stl and the record S01_Model.
    const std::string model = name + "_Model";
    for (const std::string & file : { name + "/" + name + "_Initialized.obj", "Alignment/Aligned_" + model + ".stl",
                                      "Alignment/Deformity_" + model + ".vtk", "Alignment/Ori_Deformity_" + model + ".vtk" })
    {
      EXPECT_TRUE(fs::is_regular_file(work / file)) << file;
    }

    // The fitted model corresponds to the template and lies on its own ellipsoid.
    const auto fitted = ReadMesh(work / name / (model + ".stl"));
    // Correspondence means one fitted point for each template point, so the counts must be equal.
    // As the template was found not to be empty, this also keeps the mean below from dividing by
    // zero.
    ASSERT_EQ(fitted->GetNumberOfPoints(), templateSurface->GetNumberOfPoints());
    EXPECT_EQ(fitted->GetNumberOfPolys(), templateSurface->GetNumberOfPolys());
    double sum = 0.0;
    double largest = 0.0;
    for (vtkIdType i = 0; i < fitted->GetNumberOfPoints(); ++i)
    {
      double p[3];
      fitted->GetPoint(i, p);
      const double distance = DistanceToObjectSurface(spec, { p[0], p[1], p[2] });
      sum += distance;
      largest = std::max(largest, distance);
    }
    const double mean = sum / static_cast<double>(fitted->GetNumberOfPoints());
    // Only the mean has a bound of its own; the largest distance is kept for the comparison with
    // the summary row.
    EXPECT_LT(mean, 1.0);

    // One finite deformity per template vertex.
    ASSERT_EQ(deformity.count(model), 1u);
    const std::vector<double> & values = deformity.at(model);
    EXPECT_EQ(values.size(), static_cast<std::size_t>(templateSurface->GetNumberOfPoints()));
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }));

    // The subject's row in the summary: the fit's mean and worst distance from the mask's surface
    // (the voxels' faces) agree with those from the true ellipsoid to within a voxel.
    const std::size_t row = run.out.find("\n" + name + " ");
    ASSERT_NE(row, std::string::npos) << run.out;
    // Cuts out the row without its line ends: with `row` at 100 and the next line end at 150, it
    // takes 49 characters from 101 on.
    std::istringstream fields(run.out.substr(row + 1, run.out.find('\n', row + 1) - row - 1));
    std::string subject;
    double volume = 0.0;
    int steps = 0;
    // A distance is never negative. If the row ends before this column the -1 stays, and it cannot
    // come within 0.5 of a mean that is at least 0.
    double fitMean = -1.0;
    double fitWorst = -1.0;
    fields >> subject >> volume >> steps >> fitMean >> fitWorst;
    EXPECT_NEAR(fitMean, mean, 0.5) << fields.str();
    EXPECT_NEAR(fitWorst, largest, 1.0) << fields.str();
  }
  EXPECT_NE(run.out.find("Deformity against the template"), std::string::npos);
}

/** A mask of 40^3 voxels of 1 mm holding an ellipsoid about `center` (mm). */
MaskSpec SmallEllipsoid(std::array<double, 3> center, std::array<double, 3> radii)
{
  MaskSpec spec;
  spec.size = { 40, 40, 40 };
  spec.centerGiven = true;
  spec.center = center;
  spec.radii = radii;
  return spec;
}

/** The mask of `spec` with a blob of 3 x 3 x 3 voxels of the object's value apart from it. */
void WriteMaskWithStrayBlob(const MaskSpec & spec, const std::array<unsigned, 3> & blob, const fs::path & path)
{
  using ImageType = itk::Image<unsigned char, 3>;
  const auto image = MakeMaskImage<ImageType>(spec);
  for (unsigned k = 0; k < 27; ++k)
  {
    // The digits of k in base 3 are the offsets in x, y and z: k = 14 gives (2, 1, 1). SetPixel
    // does not check its index, so the blob's corner plus 2 must lie inside the image; from 34 it
    // reaches 36 of 39. The value is a fixed 1, so the blob counts as part of the object only for
    // a spec whose value is 1.
    image->SetPixel({ { blob[0] + k % 3, blob[1] + k / 3 % 3, blob[2] + k / 9 } }, 1);
  }
  itk::WriteImage(image, path.string());
}

TEST(ShapePipeline, ShowsTheWarningsOfAStepUnderItsLineAndRunsAgainOnlyOverItsOwnFiles)
{
  TemporaryFolder folder("shape-pipeline-again");
  fs::create_directories(folder / "masks");
  WriteMask(SmallEllipsoid({ 20, 20, 20 }, { 12, 9, 8 }), folder / "masks/S01.nii.gz");
  WriteMask(SmallEllipsoid({ 20, 20, 20 }, { 13, 9, 7 }), folder / "masks/S02.nii.gz");
  // S03 runs out of the image at x = 0 and has a stray blob: two warnings of ShapeFitter's.
  WriteMaskWithStrayBlob(SmallEllipsoid({ 8, 20, 20 }, { 13, 9, 8 }), { 34, 34, 34 }, folder / "masks/S03.nii.gz");
  const fs::path work = folder / "work";
  ProgramRun run = RunPipeline(folder / "masks", work);
  ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;

  const std::vector<std::string> lines = Lines(run.out);
  // The space after S03 ends the name, so a longer name that begins the same way would not match.
  const auto fit = std::find_if(lines.begin(), lines.end(),
                                [](const std::string & line) { return line.rfind("Fit the template to S03 ", 0) == 0; });
  ASSERT_NE(fit, lines.end()) << run.out;
  // The step's line and two more must exist before fit[1] and fit[2] are read.
  ASSERT_GE(std::distance(fit, lines.end()), 3) << run.out;
  const std::string mask = (folder / "masks/S03.nii.gz").string();
  // The expected text stops at the bracket because the size of the largest object is left open;
  // only the start of the line is compared.
  EXPECT_EQ(fit[1].rfind("  S03: warning: the mask \"" + mask + "\" holds 2 separate objects of the value 1; the largest (",
                         0),
            0u)
    << run.out;
  EXPECT_EQ(fit[2], "  S03: warning: the object of the value 1 touches the border of the mask \"" + mask +
                      "\"; it is taken to end there (the surface closes at the image border)")
    << run.out;
  // Exactly two in the whole output: S01 and S02 lie inside their images in one piece and must
  // give none, and those of S03 must not be repeated elsewhere.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string & line) { return line.find("warning") != std::string::npos; }),
            2)
    << run.out;
  EXPECT_NE(run.out.find("average " + (work / "Alignment/avgModel.stl").string()), std::string::npos) << run.out;
  // The second run depends on this list: it tells the pipeline which files in the work folder are
  // its own to remove.
  ASSERT_TRUE(fs::exists(work / "shape-pipeline-files.txt"));

  // Once more over S01 alone: the earlier run's files go, its subjects with them; a run of one
  // model has no average, and does not name one.
  fs::create_directories(folder / "one");
  fs::copy_file(folder / "masks/S01.nii.gz", folder / "one/S01.nii.gz");
  // The same work folder with another mask folder, so whatever is left of S02 and S03 could only
  // come from the first run.
  run = RunPipeline(folder / "one", work);
  ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;
  // The number of files is left open. The work path goes into the pattern as it stands, so the
  // folder's name must not hold characters such as brackets or a plus sign, which mean something
  // else in a regular expression.
  EXPECT_TRUE(std::regex_search(run.out, std::regex("^Removed the [0-9]+ files of the earlier run in " + work.string() +
                                                    " \\(listed in shape-pipeline-files.txt\\)\n")))
    << run.out;
  for (const std::string & entry : Entries(work))
  {
    EXPECT_EQ(entry.find("S02"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("S03"), std::string::npos) << entry;
  }
  for (const char * file : { "S01/S01_Model.stl", "Alignment/Ori_Deformity_S01_Model.vtk", "Template.stl" })
  {
    EXPECT_TRUE(fs::is_regular_file(work / file)) << file;
  }
  // The first run named this average in its output, so its absence now shows that the old file was
  // removed and not made anew.
  EXPECT_FALSE(fs::exists(work / "Alignment/avgModel.stl"));
  EXPECT_EQ(run.out.find("avgModel"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("(no average: MeshScaler averages two models or more)"), std::string::npos) << run.out;
}

TEST(ShapePipeline, StopsAtTheFirstFailingStepWithItsMessage)
{
  TemporaryFolder folder("shape-pipeline-failure");
  fs::create_directories(folder / "masks");
  WriteMask(Ellipsoid({ 20, 14, 11 }, 0), folder / "masks/S01.nii.gz");
  // The temporary stream closes the file at the end of the statement, before the pipeline reads
  // it. S01 is a proper mask, so the failure has to come from S02, whose file name the error must
  // give.
  std::ofstream(folder / "masks/S02.nii.gz") << "not an image";

  const fs::path work = folder / "work";
  const ProgramRun run = RunPipeline(folder / "masks", work);
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.out.find("FAILED"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("MaskAverager failed"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("S02.nii.gz"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(work / "Template.stl"));
  // No line of a later step may appear, which shows that the script stopped instead of going on
  // without a template.
  EXPECT_EQ(run.out.find("Fit the template"), std::string::npos);
  // What the failed run wrote is listed, so that the next run removes it.
  const std::string listed = ReadText(work / "shape-pipeline-files.txt");
  for (const char * file : { "imagelist.txt", "MaskAverager.out" })
  {
    // The list holds one path to a line; the added line end keeps a longer name that merely begins
    // like this one from matching.
    EXPECT_NE(listed.find(std::string(file) + "\n"), std::string::npos) << file << "\n" << listed;
  }
}

// Refused before anything is written or removed: no step runs, what the work folder held stays.
struct FolderRefusal
{
  // Also the name of the test case, so it must be unique and made of letters, digits and
  // underscores only, as GoogleTest demands.
  const char * what;
  std::function<void(const fs::path &)> prepare; // in the test's folder, beside "masks"
  std::string masks;                             // relative to the test's folder
  std::string work;
  std::vector<std::string> options;
  // A part of the expected error text, in which @ stands for the path of the test's folder, known
  // only at run time.
  std::string says;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case by its name
// instead of as raw bytes.
void PrintTo(const FolderRefusal & c, std::ostream * out)
{
  *out << c.what;
}

class ShapePipelineRefuses : public ::testing::TestWithParam<FolderRefusal>
{
};

// Creates the missing folders above the file first, since an output stream does not, and replaces
// a file that is already there.
void WriteText(const fs::path & path, const std::string & text)
{
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

TEST_P(ShapePipelineRefuses, BeforeItWritesOrRemovesAnything)
{
  const FolderRefusal & c = GetParam();
  TemporaryFolder folder("shape-pipeline-refused");
  fs::create_directories(folder / "masks");
  WriteMask(Ellipsoid({ 20, 14, 11 }, 0), folder / "masks/S01.nii.gz");
  // Runs before the listing is taken, so the files a case sets up count among those that must
  // still be there afterwards.
  c.prepare(folder.Path());
  const auto before = Entries(folder.Path());
  const ProgramRun run = RunPipeline(folder / c.masks, folder / c.work, c.options);
  EXPECT_NE(run.exitStatus, 0);
  std::string says = c.says;
  // Each @ is replaced in turn with the search starting from the front again, which needs a folder
  // path without an @ in it.
  for (auto at = says.find('@'); at != std::string::npos; at = says.find('@'))
  {
    says.replace(at, 1, folder.Path().string());
  }
  EXPECT_NE(run.err.find(says), std::string::npos) << says << "\n" << run.err;
  // The steps report on the standard output, so an empty one shows that none was started.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Entries(folder.Path()), before);
}

// Each case starts from a good mask folder with S01.nii.gz and spoils one thing, so that the
// message can be tied to one cause. The messages are matched word for word, and changing one in
// the script means changing it here.
INSTANTIATE_TEST_SUITE_P(
  Cases, ShapePipelineRefuses,
  ::testing::Values(
    FolderRefusal{ "EmptyMaskFolder",
                   [](const fs::path & f) { fs::create_directories(f / "empty"); },
                   "empty",
                   "work",
                   {},
                   "no masks (*.nii, *.nii.gz, *.nrrd, *.mha) in @/empty" },
    // The programs' lists are comma-separated.
    FolderRefusal{ "CommaInAMaskPath",
                   [](const fs::path & f) { fs::copy(f / "masks", f / "a,b"); },
                   "a,b",
                   "work",
                   {},
                   "the mask path @/a,b/S01.nii.gz holds a comma" },
    FolderRefusal{ "VerticesThatAreNoNumber",
                   [](const fs::path &) {},
                   "masks",
                   "work",
                   { "--vertices", "abc" },
                   "--vertices takes a whole number from 4 to 5000000, not abc" },
    FolderRefusal{ "VerticesTooFewForASurface",
                   [](const fs::path &) {},
                   "masks",
                   "work",
                   { "--vertices", "3" },
                   "--vertices takes a whole number from 4 to 5000000, not 3" },
    FolderRefusal{ "ProgramsNotBuilt",
                   [](const fs::path &) {},
                   "masks",
                   "work",
                   { "--bin", "nobin" },
                   "nobin/MaskAverager is missing: build the programs first (./scripts/build.sh MaskAverager ACVD "
                   "Polvane ShapeFitter MeshScaler WarpMapper)" },
    FolderRefusal{ "WorkFolderThatIsTheMaskFolder",
                   [](const fs::path &) {},
                   "masks",
                   "masks",
                   {},
                   "the work folder is the mask folder @/masks" },
    FolderRefusal{ "WorkFolderThatIsAFile",
                   [](const fs::path & f) { WriteText(f / "work", "a file"); },
                   "masks",
                   "work",
                   {},
                   "the work folder @/work is a file" },
    FolderRefusal{ "WorkFolderWithFilesOfTheUsers",
                   [](const fs::path & f) {
                     // One file at the top and one in a subfolder: the message names entries of
                     // the work folder itself, so the second appears as "figures" and not by its
                     // full path.
                     WriteText(f / "work/notes.txt", "mine");
                     WriteText(f / "work/figures/S01.png", "mine");
                   },
                   "masks",
                   "work",
                   {},
                   "the work folder @/work holds files, and no list of an earlier run of this pipeline "
                   "(shape-pipeline-files.txt) names them as its own: figures, notes.txt. Nothing was removed" },
    FolderRefusal{ "FileOfTheUsersBesideAnEarlierRunsFiles",
                   [](const fs::path & f) {
                     WriteText(f / "work/Template.stl", "earlier");
                     // The folder S01 is on the list but this file is not: lying in a listed
                     // folder does not make a file the pipeline's own. Template.stl is listed and
                     // so is missing from the message.
                     WriteText(f / "work/S01/notes.txt", "mine");
                     WriteText(f / "work/shape-pipeline-files.txt", "S01\nTemplate.stl\n");
                   },
                   "masks",
                   "work",
                   {},
                   "the work folder @/work holds what no earlier run of this pipeline listed as its own (in "
                   "shape-pipeline-files.txt): S01/notes.txt. Nothing was removed" },
    FolderRefusal{ "ListNamingAFileOutsideTheWorkFolder",
                   [](const fs::path & f) {
                     // Lies beside the work folder but inside the test's folder, so the listings
                     // before and after would show its removal.
                     WriteText(f / "outside.txt", "mine");
                     // Seen from the work folder, this entry leads to the real file written above,
                     // so following the list blindly would delete it.
                     WriteText(f / "work/shape-pipeline-files.txt", "../outside.txt\n");
                   },
                   "masks",
                   "work",
                   {},
                   "holds \"../outside.txt\", which is no path inside the work folder; nothing was removed" }),
  [](const auto & info) { return std::string(info.param.what); });

} // namespace
