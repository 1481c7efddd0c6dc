// The command-line shape pipeline (scripts/shape-pipeline.sh) end to end with the built programs:
// a population of four generated ellipsoids through MaskAverager, the remesher, ShapeFitter,
// MeshScaler and WarpMapper.
#include "tarvicEllipsoidDistance.h"
#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

using namespace tarvic::testing;
namespace fs = std::filesystem;

namespace
{

const fs::path PipelineScript = fs::path(TARVIC_SOURCE_DIR) / "scripts/shape-pipeline.sh";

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
  for (std::size_t end = text.find("***"); end != std::string::npos; begin = end + 3, end = text.find("***", begin))
  {
    std::istringstream record(text.substr(begin, end - begin));
    std::string id;
    record >> id;
    std::vector<double> & values = records[id];
    for (double value; record >> value;)
    {
      values.push_back(value);
    }
  }
  return records;
}

ProgramRun RunPipeline(const fs::path & masks, const fs::path & work)
{
  return RunProgram("/bin/bash",
                    { PipelineScript.string(), masks.string(), work.string(), "--vertices", "800", "--bin",
                      BuiltProgram("MaskAverager").parent_path().string() },
                    work.parent_path());
}

TEST(ShapePipeline, FourEllipsoidsGiveCorrespondingModelsOnTheirObjectsAndFiniteDeformities)
{
  TemporaryFolder folder("shape-pipeline");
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
    const std::string model = name + "_Model";
    for (const std::string & file : { name + "/" + name + "_Initialized.obj", "Alignment/Aligned_" + model + ".stl",
                                      "Alignment/Deformity_" + model + ".vtk", "Alignment/Ori_Deformity_" + model + ".vtk" })
    {
      EXPECT_TRUE(fs::is_regular_file(work / file)) << file;
    }

    // The fitted model corresponds to the template and lies on its own ellipsoid.
    const auto fitted = ReadMesh(work / name / (model + ".stl"));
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
    std::istringstream fields(run.out.substr(row + 1, run.out.find('\n', row + 1) - row - 1));
    std::string subject;
    double volume = 0.0;
    int steps = 0;
    double fitMean = -1.0;
    double fitWorst = -1.0;
    fields >> subject >> volume >> steps >> fitMean >> fitWorst;
    EXPECT_NEAR(fitMean, mean, 0.5) << fields.str();
    EXPECT_NEAR(fitWorst, largest, 1.0) << fields.str();
  }
  EXPECT_NE(run.out.find("Deformity against the template"), std::string::npos);
}

TEST(ShapePipeline, StopsAtTheFirstFailingStepWithItsMessage)
{
  TemporaryFolder folder("shape-pipeline-failure");
  fs::create_directories(folder / "masks");
  WriteMask(Ellipsoid({ 20, 14, 11 }, 0), folder / "masks/S01.nii.gz");
  std::ofstream(folder / "masks/S02.nii.gz") << "not an image";

  const fs::path work = folder / "work";
  const ProgramRun run = RunPipeline(folder / "masks", work);
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.out.find("FAILED"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("MaskAverager failed"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("S02.nii.gz"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(work / "Template.stl"));
  EXPECT_EQ(run.out.find("Fit the template"), std::string::npos);
}

TEST(ShapePipeline, RefusesFoldersItCannotRunOn)
{
  TemporaryFolder folder("shape-pipeline-refused");
  fs::create_directories(folder / "masks");
  ProgramRun run = RunPipeline(folder / "masks", folder / "work");
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("no masks"), std::string::npos) << run.err;

  // The programs' lists are comma-separated: a comma in a mask's path is refused before any step.
  fs::create_directories(folder / "a,b");
  WriteMask(Ellipsoid({ 20, 14, 11 }, 0), folder / "a,b/S01.nii.gz");
  run = RunPipeline(folder / "a,b", folder / "work");
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("holds a comma"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("Average mask"), std::string::npos);
}

} // namespace
