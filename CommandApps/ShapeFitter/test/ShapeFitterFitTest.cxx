// How well ShapeFitter's surface fits the object: a generated ellipsoid on a grid of anisotropic
// voxels stored as reals, a template that begins farther outside the object than the boundary
// search reaches, a template with a spike, and a real kidney mask stored as 0/1 doubles.
#include "ShapeFitterTestFiles.h"

#include "tarvicMeshFixture.h"

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageRegionConstIteratorWithIndex.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace shapefittertest;

namespace
{

/** The mean and the worst distance (mm) of the fitted surface from the mask's surface that
 *  ShapeFitter logs; both -1 without that line. */
std::array<double, 2> LoggedDistances(const std::string & log)
{
  static const std::regex line("Distance of the fitted surface from the mask's surface: mean ([^ ]+) mm, worst ([^ ]+) mm");
  std::smatch match;
  if (!std::regex_search(log, match, line))
  {
    return { -1.0, -1.0 };
  }
  return { std::stod(match[1]), std::stod(match[2]) };
}

/** The end of ShapeFitter's warning of a point of the fitted surface far from the object. */
const std::string FarPointWarning = "a part of the surface did not reach the object";

TEST(ShapeFitterFit, AnisotropicEllipsoidIsFittedWithinHalfAVoxel)
{
  TemporaryFolder folder("shapefitter-ellipsoid");
  MaskSpec spec;
  spec.shape = tarvic::testing::MaskShape::Ellipsoid;
  spec.size = { 48, 36, 28 };
  spec.spacing = { 0.7, 1.0, 1.4 };
  spec.origin = { -16.45, -17.5, -18.9 };
  spec.radii = { 13, 10, 8 };
  spec.axes = { 0.8, 0.6, 0, -0.6, 0.8, 0, 0, 0, 1 }; // turned about z
  spec.pixel = tarvic::testing::MaskPixel::Float;
  tarvic::testing::WriteMask(spec, folder / "mask.nii.gz");
  const auto templateSurface = WriteIcosphere(folder / "template.stl", 3, 6.0, { 1.5, -1.0, 0.5 });

  const ProgramRun run = RunShapeFitter(folder.Path(), { "mask.nii.gz", "template.stl", "model.stl", "fit", "log" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto model = tarvic::testing::ReadMesh(folder / "fit_Model.stl");
  EXPECT_EQ(model->GetNumberOfPolys(), templateSurface->GetNumberOfPolys());
  const SurfaceFigures figures = MeasureAgainst(model, spec);
  EXPECT_TRUE(figures.finite);
  const double meanSpacing = (0.7 + 1.0 + 1.4) / 3.0;
  EXPECT_LT(figures.meanDistance, 0.5 * meanSpacing) << "largest " << figures.maxDistance;
  EXPECT_LT(figures.maxDistance, 2.0 * 1.4);
  RecordProperty("MeanDistance", std::to_string(figures.meanDistance));
  RecordProperty("MaxDistance", std::to_string(figures.maxDistance));
}

/** One row of fit settings: a name and the options. */
struct FitSettings
{
  std::string name;
  std::vector<std::string> options;
};

void PrintTo(const FitSettings & settings, std::ostream * out)
{
  *out << settings.name;
}

class ShapeFitterFitReach : public ::testing::TestWithParam<FitSettings>
{
};

// The benchmark's offset template on 2 mm voxels: an ellipsoid of semi-axes 70, 55 and 40 mm and a
// 10,242-vertex icosphere of radius 45 mm, 11 mm off its centre. The similarity alignment scales
// the sphere to a radius of about 53 mm, which leaves the poles of the short axis 13 mm outside
// the object, beyond the boundary search (--range 10). The fit must reach the object there too:
// held where they began, the poles stood out as spikes of 12 mm. The independent measure is the
// distance to the true ellipsoid; ShapeFitter's own figures (against the voxels' surface) must
// agree with it to within a voxel and not warn.
TEST_P(ShapeFitterFitReach, OffsetTemplateReachesTheObjectEverywhere)
{
  TemporaryFolder folder("shapefitter-reach");
  MaskSpec spec;
  spec.shape = tarvic::testing::MaskShape::Ellipsoid;
  spec.size = { 80, 64, 60 };
  spec.spacing = { 2, 2, 2 };
  spec.radii = { 70, 55, 40 };
  tarvic::testing::WriteMask(spec, folder / "mask.nii.gz");
  const auto c = spec.Center();
  WriteIcosphere(folder / "template.stl", 5, 45.0, { c[0] + 8.0, c[1] - 6.0, c[2] + 5.0 });

  std::vector<std::string> arguments = { "mask.nii.gz", "template.stl", "fit_Model.stl", "fit", "log" };
  arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
  const ProgramRun run = RunShapeFitter(folder.Path(), arguments);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const SurfaceFigures figures = MeasureAgainst(tarvic::testing::ReadMesh(folder / "fit_Model.stl"), spec);
  EXPECT_TRUE(figures.finite);
  EXPECT_LT(figures.maxDistance, 2.0) << "a voxel at the worst point";
  EXPECT_LT(figures.meanDistance, 0.5) << "a quarter of a voxel on average";

  const std::array<double, 2> logged = LoggedDistances(run.err);
  EXPECT_NEAR(logged[0], figures.meanDistance, 1.0) << run.err;
  EXPECT_NEAR(logged[1], figures.maxDistance, 2.0) << run.err;
  EXPECT_EQ(run.err.find(FarPointWarning), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
  Settings, ShapeFitterFitReach,
  ::testing::Values(FitSettings{ "ReadmeRingsAndSimilarity", { "--minRing", "1", "--maxRing", "3", "--init", "2" } },
                    FitSettings{ "OneRingAndSimilarity", { "--minRing", "1", "--maxRing", "1", "--init", "2" } },
                    FitSettings{ "DefaultRingsAndSimilarity", { "--init", "2" } }),
  [](const ::testing::TestParamInfo<FitSettings> & info) { return info.param.name; });

// A template with a spike: one vertex of a sphere of radius 10 mm drawn out to 24 mm, fitted to a
// sphere of radius 12 mm. No normal of the spike meets the object within the search range, so
// nothing pulls it in. The surface is the object on average, so the model is written, with a
// warning that names the worst distance (the true sphere's distance confirms it) and the bound:
// 2 voxels of 1 mm, more than 10 % of the object's radius of 12 mm.
TEST(ShapeFitterFitWarning, ASpikeThatReachesNoBoundaryIsWarnedOf)
{
  TemporaryFolder folder("shapefitter-spike");
  MaskSpec spec;
  spec.shape = tarvic::testing::MaskShape::Sphere;
  spec.size = { 64, 64, 64 };
  spec.radii = { 12, 12, 12 };
  tarvic::testing::WriteMask(spec, folder / "mask.nii.gz");
  const auto c = spec.Center();
  const auto spiked = tarvic::testing::MakeIcosphere(3, 10.0, c);
  vtkIdType top = 0;
  for (vtkIdType i = 0; i < spiked->GetNumberOfPoints(); ++i)
  {
    top = spiked->GetPoint(i)[2] > spiked->GetPoint(top)[2] ? i : top;
  }
  spiked->GetPoints()->SetPoint(top, c[0], c[1], c[2] + 24.0);
  tarvic::testing::WriteMesh(spiked, folder / "template.stl");

  const ProgramRun run = RunShapeFitter(folder.Path(), { "mask.nii.gz", "template.stl", "fit_Model.stl", "fit", "log",
                                                         "--minRing", "1", "--maxRing", "3", "--init", "0" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const SurfaceFigures figures = MeasureAgainst(tarvic::testing::ReadMesh(folder / "fit_Model.stl"), spec);
  EXPECT_GT(figures.maxDistance, 10.0);
  EXPECT_LT(figures.meanDistance, 0.5);

  const std::array<double, 2> logged = LoggedDistances(run.err);
  EXPECT_NEAR(logged[1], figures.maxDistance, 1.0) << run.err;
  std::string warning;
  for (const std::string & line : Lines(run.err))
  {
    warning = line.find(FarPointWarning) != std::string::npos ? line : warning;
  }
  EXPECT_NE(warning.find("[warning]"), std::string::npos) << run.err;
  std::ostringstream distance;
  distance << "the fitted surface reaches " << logged[1]
           << " mm from the boundary of the object in the mask \"mask.nii.gz\"";
  EXPECT_NE(warning.find(distance.str()), std::string::npos) << warning;
  EXPECT_NE(warning.find("more than the 2 mm a good fit keeps within"), std::string::npos) << warning;
}

/** The kidney mask of the shared data (0/1 doubles on 3 mm voxels), its object volume and centre. */
struct KidneyMask
{
  fs::path path;
  double volume = 0.0;
  std::array<double, 3> centre{ 0, 0, 0 };
};

KidneyMask ReadKidneyMask(const std::string & name)
{
  KidneyMask kidney;
  kidney.path = tarvic::testing::SharedDataDir() / "totalsegmentator/v2022_full_ct" / name;
  if (!fs::exists(kidney.path))
  {
    return kidney;
  }
  using ImageType = itk::Image<double, 3>;
  auto reader = itk::ImageFileReader<ImageType>::New();
  reader->SetFileName(kidney.path.string());
  reader->Update();
  const ImageType * image = reader->GetOutput();
  std::size_t voxels = 0;
  for (itk::ImageRegionConstIteratorWithIndex<ImageType> it(image, image->GetLargestPossibleRegion()); !it.IsAtEnd(); ++it)
  {
    if (it.Get() == 1.0)
    {
      ImageType::PointType p;
      image->TransformIndexToPhysicalPoint(it.GetIndex(), p);
      for (int d = 0; d < 3; ++d)
      {
        kidney.centre[d] += p[d];
      }
      ++voxels;
    }
  }
  for (double & c : kidney.centre)
  {
    c /= static_cast<double>(std::max<std::size_t>(voxels, 1));
  }
  const auto & spacing = image->GetSpacing();
  kidney.volume = static_cast<double>(voxels) * spacing[0] * spacing[1] * spacing[2];
  return kidney;
}

/** Fits the template to the kidney with the workbench's ring levels and a similarity alignment, and
 *  checks what every fit must give; returns the fitted surface's enclosed volume. */
double FitKidney(const KidneyMask & kidney, const TemporaryFolder & folder, const std::string & templateName,
                 vtkIdType templateTriangles)
{
  const ProgramRun run = RunShapeFitter(folder.Path(), { kidney.path.string(), templateName, "kidney_Model.stl", "kidney",
                                                         "log", "--init", "2", "--minRing", "1", "--maxRing", "3" });
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  std::ostringstream volumeLine;
  volumeLine << "Result: Volume = " << kidney.volume << "\n";
  EXPECT_NE(run.out.find(volumeLine.str()), std::string::npos);

  const auto model = tarvic::testing::ReadMesh(folder / "kidney_Model.stl");
  EXPECT_EQ(model->GetNumberOfPolys(), templateTriangles);
  bool finite = true;
  for (vtkIdType i = 0; i < model->GetNumberOfPoints(); ++i)
  {
    double p[3];
    model->GetPoint(i, p);
    finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
  }
  EXPECT_TRUE(finite);
  return EnclosedVolume(model);
}

TEST(ShapeFitterFit, RealKidneyMaskOfDoublesKeepsItsVolume)
{
  const KidneyMask kidney = ReadKidneyMask("seg_kidney_left.nii.gz");
  const KidneyMask other = ReadKidneyMask("fast_kidney_left.nii.gz");
  if (kidney.volume == 0.0 || other.volume == 0.0)
  {
    GTEST_SKIP() << "no shared data at " << kidney.path;
  }

  // A template of the kidney's own shape, as a population's average gives: the mask surface of
  // the second segmentation of the same kidney, which the alignment of a short run writes.
  TemporaryFolder folder("shapefitter-kidney");
  const auto sphere = WriteIcosphere(folder / "sphere.vtk", 4, 20.0,
                                     { kidney.centre[0] + 15, kidney.centre[1] - 10, kidney.centre[2] + 5 });
  ASSERT_EQ(RunShapeFitter(folder.Path(), { other.path.string(), "sphere.vtk", "other_Model.stl", "other", "log", "--init",
                                            "1", "--iter", "1" })
              .exitStatus,
            0);
  const auto kidneyTemplate = tarvic::testing::ReadMesh(folder / "other_VolumeMesh.vtk");
  const double volume = FitKidney(kidney, folder, "other_VolumeMesh.vtk", kidneyTemplate->GetNumberOfPolys());
  EXPECT_NEAR(volume, kidney.volume, 0.1 * kidney.volume);
  RecordProperty("VolumeRatio", std::to_string(volume / kidney.volume));

  // A sphere a third of the kidney's size away from it: the alignment brings it there, but the
  // smooth deformation bridges the renal sinus, a concavity deeper than the boundary search, so
  // the surface encloses somewhat more than the mask.
  const double sphereVolume = FitKidney(kidney, folder, "sphere.vtk", sphere->GetNumberOfPolys());
  EXPECT_NEAR(sphereVolume, kidney.volume, 0.15 * kidney.volume);
  RecordProperty("SphereVolumeRatio", std::to_string(sphereVolume / kidney.volume));
}

} // namespace
