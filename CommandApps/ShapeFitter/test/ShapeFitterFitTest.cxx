// How well ShapeFitter's surface fits the object: a generated ellipsoid on a grid of anisotropic
// voxels stored as reals, and a real kidney mask stored as 0/1 doubles.
#include "ShapeFitterTestFiles.h"

#include "tarvicMeshFixture.h"

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageRegionConstIteratorWithIndex.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

using namespace shapefittertest;

namespace
{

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
