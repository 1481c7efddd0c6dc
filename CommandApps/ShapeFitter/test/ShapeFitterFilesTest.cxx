// The files a ShapeFitter run writes, with and without the template initialisation, how the prefix
// names them, how the template is read, and the log and standard output of a run.
#include "ShapeFitterTestFiles.h"

#include "tarvicMeshFixture.h"

#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <set>

using namespace shapefittertest;

namespace
{

/** The files a run wrote, without its log file. */
std::set<std::string> OutputFiles(const ProgramRun & run)
{
  // A set sorts the names and so leaves out the order in which the files were written. Tests
  // compare the whole set, so an unexpected extra file fails them as much as a missing one.
  std::set<std::string> names;
  for (const auto & name : run.filesWritten)
  {
    if (name.find("log.txt_") == std::string::npos)
    {
      names.insert(name);
    }
  }
  return names;
}

// Checks that a surface was written without being moved or cut. The bound leaves room for the
// rounding of all three coordinates at once: 5e-5 in each moves a point by about 8.7e-5, still
// below 1e-4.
void ExpectSameSurface(vtkPolyData * written, vtkPolyData * original, const std::string & what)
{
  EXPECT_EQ(written->GetNumberOfPolys(), original->GetNumberOfPolys()) << what;
  // OBJ keeps six significant digits: coordinates of a few tens of millimetres move by up to 5e-5.
  EXPECT_LT(LargestPointDistance(written, original), 1e-4) << what;
}

TEST(ShapeFitterFiles, WithoutInitialisationTheTemplateIsKeptAndNoVTKFilesAreWritten)
{
  TemporaryFolder folder("shapefitter-init0");
  WriteSmallCase(folder.Path());
  const ProgramRun run = RunShapeFitter(folder.Path(), SmallCaseArguments({ "--init", "0" }));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(OutputFiles(run), (std::set<std::string>{ "out/fit_Initialized.obj", "out/fit_Model.stl" }));

  // The initialised template must equal the file that was read, since nothing aligns it here. For
  // the model only the counts are compared: the fit moves the points but keeps the mesh's
  // connections.
  const auto templateSurface = tarvic::testing::ReadMesh(folder / "template.stl");
  ExpectSameSurface(tarvic::testing::ReadMesh(folder / "out/fit_Initialized.obj"), templateSurface, "initialised");
  const auto model = tarvic::testing::ReadMesh(folder / "out/fit_Model.stl");
  EXPECT_EQ(model->GetNumberOfPolys(), templateSurface->GetNumberOfPolys());
  EXPECT_EQ(model->GetNumberOfPoints(), templateSurface->GetNumberOfPoints());

  // No initialisation lines: the volume comes first, after the OBJ export's counts.
  const std::vector<std::string> out = Lines(run.out);
  // Ends the test before the lines are read by index, which would run past the end of a shorter
  // output.
  ASSERT_GE(out.size(), 3u);
  // An icosahedron whose triangles are split in four twice has 10 * 16 + 2 = 162 points and 20 *
  // 16 = 320 triangles. The same figures return in the tests below.
  EXPECT_EQ(out[0], "ITK Mesh Export: Points = 162");
  EXPECT_EQ(out[1], "ITK Mesh Export: Cells = 320");
  // The voxel count is compared directly with the printed volume, which holds as long as a voxel
  // of the small case has a volume of 1.
  EXPECT_EQ(out[2], "Result: Volume = " + std::to_string(SmallEllipsoid().CountObjectVoxels()));
}

TEST(ShapeFitterFiles, InitialisationWritesTheMaskSurfaceAndTheTemplateAndMovesTheTemplate)
{
  TemporaryFolder folder("shapefitter-init1");
  WriteSmallCase(folder.Path());
  const ProgramRun run = RunShapeFitter(folder.Path(), SmallCaseArguments());
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(OutputFiles(run), (std::set<std::string>{ "out/fit_Initialized.obj", "out/fit_Model.stl", "out/fit_Template.vtk",
                                                      "out/fit_VolumeMesh.vtk" }));

  // The two legacy VTK files are ASCII in the 4.2 format.
  for (const std::string name : { "out/fit_Template.vtk", "out/fit_VolumeMesh.vtk" })
  {
    const std::string text = tarvic::testing::ReadText(folder / name);
    EXPECT_EQ(text.rfind("# vtk DataFile Version 4.2\n", 0), 0u) << name;
    EXPECT_NE(text.find("\nASCII\n"), std::string::npos) << name;
  }
  const auto templateSurface = tarvic::testing::ReadMesh(folder / "template.stl");
  ExpectSameSurface(tarvic::testing::ReadMesh(folder / "out/fit_Template.vtk"), templateSurface, "template copy");
  const auto maskSurface = tarvic::testing::ReadMesh(folder / "out/fit_VolumeMesh.vtk");

  // Standard output: the mask surface's point count, the template's, the OBJ export and the volume.
  const std::vector<std::string> out = Lines(run.out);
  ASSERT_GE(out.size(), 5u);
  EXPECT_EQ(out[0], std::to_string(maskSurface->GetNumberOfPoints()));
  EXPECT_EQ(out[1], "162");
  EXPECT_EQ(out[2], "ITK Mesh Export: Points = 162");
  // out[3], the export's line with the cell count, is passed over here.
  EXPECT_EQ(out[4], "Result: Volume = " + std::to_string(SmallEllipsoid().CountObjectVoxels()));

  // The rigid alignment moved the template's centre onto the object's centre.
  const auto initialised = tarvic::testing::ReadMesh(folder / "out/fit_Initialized.obj");
  // Must hold before the loop, which reads points 0 to 161 and divides by 162 whatever the mesh
  // holds.
  ASSERT_EQ(initialised->GetNumberOfPoints(), 162);
  double centre[3] = { 0, 0, 0 };
  for (vtkIdType i = 0; i < 162; ++i)
  {
    double p[3];
    initialised->GetPoint(i, p);
    for (int d = 0; d < 3; ++d)
    {
      centre[d] += p[d] / 162;
    }
  }
  const auto objectCentre = SmallEllipsoid().Center();
  // This check and the next belong together: the centre must end near the object, and the template
  // must have moved to get there. Without the second, a template that began in place would pass
  // with no alignment at all.
  EXPECT_LT(std::hypot(centre[0] - objectCentre[0], centre[1] - objectCentre[1], centre[2] - objectCentre[2]), 0.5);
  EXPECT_GT(LargestPointDistance(initialised, templateSurface), 0.5);

  // The log: every progress record in order, all at severity info. The record of the fit's
  // distances from the mask's surface is compared up to its figures.
  const std::vector<std::string> records = Lines(ReadToolLog(folder / "out", "log.txt"));
  const std::string distances = "Distance of the fitted surface from the mask's surface: mean ";
  // The order and the repeats count: "Save the extracted mesh" is expected twice in a row, and a
  // record added to the program needs its line here.
  const std::vector<std::string> messages = {
    "Read parameters & data",
    "Read parameters & data: done",
    "Template Initialization using Iterative Closest Point algorithm",
    "Save the extracted mesh",
    "Save the extracted mesh",
    "Transform the template model: 162",
    "Save the initialized template model",
    "optimizationTarNode Initialize Ext Map",
    "imageDecision_SurfaceNormal",
    "Compute image volume",
    "Start deformation",
    "deformFilter parameter setting done",
    "deformFilter initialize done",
    "End deformation",
    distances,
    "Save the deformed model",
    "Finish",
  };
  ASSERT_EQ(records.size(), messages.size()) << ReadToolLog(folder / "out", "log.txt");
  for (std::size_t k = 0; k < records.size(); ++k)
  {
    // Only the end of a record is compared, from the severity on, so whatever stands before it may
    // differ from run to run.
    const std::string tail = " [info] [] " + messages[k];
    if (messages[k] == distances)
    {
      EXPECT_NE(records[k].find(tail), std::string::npos) << records[k];
      continue;
    }
    // Taking the smaller length keeps the start from going below zero. The tail for "Finish" has
    // 17 characters, so a record of 60 is cut at 43, while one of 10 is compared whole and fails,
    // where 10 - 17 would wrap round and make substr throw.
    EXPECT_EQ(records[k].substr(records[k].size() - std::min(records[k].size(), tail.size())), tail) << records[k];
  }
}

TEST(ShapeFitterFiles, ThePrefixIsPlainTextAndTheOutputFileIsOnlyEchoed)
{
  TemporaryFolder folder("shapefitter-prefix");
  WriteSmallCase(folder.Path());
  const struct
  {
    // Put in front of the file names as it stands, with no separator added: "out/" gives
    // "out/_Model.stl" and not "out/Model.stl".
    std::string prefix;
    std::set<std::string> files;
  } cases[] = {
    { "fit", { "fit_Initialized.obj", "fit_Model.stl" } },
    { "out/", { "out/_Initialized.obj", "out/_Model.stl" } },
    { "out/fit", { "out/fit_Initialized.obj", "out/fit_Model.stl" } },
  };
  for (const auto & c : cases)
  {
    const ProgramRun run = RunShapeFitter(folder.Path(), { "mask.nii.gz", "template.stl", "elsewhere/result.stl", c.prefix,
                                                           "log.txt", "--init", "0", "--iter", "3" });
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(OutputFiles(run), c.files) << c.prefix;
    // The third positional names a file in a folder that does not exist. Neither may appear,
    // because the model goes to the prefix's name.
    EXPECT_FALSE(fs::exists(folder / "elsewhere")) << c.prefix;
  }
}

TEST(ShapeFitterFiles, TheTemplateIsReadByItsExtension)
{
  TemporaryFolder folder("shapefitter-template");
  WriteSmallCase(folder.Path());
  const auto c = SmallEllipsoid().Center();
  WriteIcosphere(folder / "sphere.obj", 2, 5.0, c);
  WriteIcosphere(folder / "sphere.vtk", 2, 5.0, c);
  WriteIcosphere(folder / "upper.obj", 2, 5.0, c);
  // Written under a lower-case name and renamed afterwards, so that the unusual extension is met
  // only by the program under test and not by the helper that writes the mesh.
  fs::rename(folder / "upper.obj", folder / "SPHERE.OBJ");
  WriteIcosphere(folder / "binary.stl", 2, 5.0, c);
  // An STL file under an extension that names no known format: the run below succeeds only if such
  // a template is read as STL.
  fs::rename(folder / "binary.stl", folder / "sphere.mesh");
  for (const std::string name : { "sphere.obj", "sphere.vtk", "SPHERE.OBJ", "template.stl", "sphere.mesh" })
  {
    const ProgramRun run = RunShapeFitter(folder.Path(), { "mask.nii.gz", name, "x.stl", "out/" + name, "log.txt", "--init",
                                                           "0", "--iter", "3" });
    ASSERT_EQ(run.exitStatus, 0) << name << "\n" << run.err;
    // The prefix includes the template's full name, as in "out/sphere.obj_Initialized.obj", so
    // templates that differ only in their extension do not share their outputs.
    const auto initialised = tarvic::testing::ReadMesh(folder / ("out/" + name + "_Initialized.obj"));
    EXPECT_EQ(initialised->GetNumberOfPoints(), 162) << name;
    EXPECT_EQ(initialised->GetNumberOfPolys(), 320) << name;
    EXPECT_EQ(tarvic::testing::ReadMesh(folder / ("out/" + name + "_Model.stl"))->GetNumberOfPolys(), 320) << name;
  }
}

// Reaching the step limit is no error in itself: the run must succeed, warn on standard output and
// in the log lines on standard error, and still write a model with all of the template's 320
// triangles.
TEST(ShapeFitterFiles, ARunThatReachesTheStepLimitNearTheObjectKeepsItsSurface)
{
  TemporaryFolder folder("shapefitter-limit");
  WriteSmallCase(folder.Path());
  const ProgramRun run = RunShapeFitter(folder.Path(), SmallCaseArguments({ "--iter", "4" }));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("Warning: the deformation reached its limit of 4 steps"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("[warning]"), std::string::npos);
  EXPECT_EQ(tarvic::testing::ReadMesh(folder / "out/fit_Model.stl")->GetNumberOfPolys(), 320);
}

} // namespace
