// How well ShapeFitter's surface fits the object: a generated ellipsoid on a grid of anisotropic
// voxels stored as reals, and a real kidney mask stored as 0/1 doubles.
#include "ShapeFitterTestFiles.h"

#include "tarvicMeshFixture.h"

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageRegionConstIteratorWithIndex.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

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

TEST(ShapeFitterFit, RealKidneyMaskOfDoublesKeepsItsVolume)
{
  const fs::path mask = tarvic::testing::SharedDataDir() / "totalsegmentator/v2022_full_ct/seg_kidney_left.nii.gz";
  if (!fs::exists(mask))
  {
    GTEST_SKIP() << "no shared data at " << mask;
  }
  // The object's volume and centre, from the voxels holding 1.
  using ImageType = itk::Image<double, 3>;
  auto reader = itk::ImageFileReader<ImageType>::New();
  reader->SetFileName(mask.string());
  reader->Update();
  const ImageType * image = reader->GetOutput();
  std::size_t voxels = 0;
  std::array<double, 3> centre{ 0, 0, 0 };
  for (itk::ImageRegionConstIteratorWithIndex<ImageType> it(image, image->GetLargestPossibleRegion()); !it.IsAtEnd();
       ++it)
  {
    if (it.Get() == 1.0)
    {
      ImageType::PointType p;
      image->TransformIndexToPhysicalPoint(it.GetIndex(), p);
      for (int d = 0; d < 3; ++d)
      {
        centre[d] += p[d];
      }
      ++voxels;
    }
  }
  ASSERT_GT(voxels, 0u);
  const auto & spacing = image->GetSpacing();
  const double maskVolume = static_cast<double>(voxels) * spacing[0] * spacing[1] * spacing[2];

  // A sphere of a third of the kidney's size away from it: the similarity alignment brings it
  // there, with the workbench's ring levels.
  TemporaryFolder folder("shapefitter-kidney");
  const auto templateSurface = WriteIcosphere(
    folder / "template.vtk", 4, 20.0, { centre[0] / voxels + 15, centre[1] / voxels - 10, centre[2] / voxels + 5 });
  const ProgramRun run =
    RunShapeFitter(folder.Path(), { mask.string(), "template.vtk", "kidney_Model.stl", "kidney", "log", "--init", "2",
                                    "--minRing", "1", "--maxRing", "3" });
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::ostringstream volumeLine;
  volumeLine << "Result: Volume = " << maskVolume << "\n";
  EXPECT_NE(run.out.find(volumeLine.str()), std::string::npos);

  const auto model = tarvic::testing::ReadMesh(folder / "kidney_Model.stl");
  EXPECT_EQ(model->GetNumberOfPolys(), templateSurface->GetNumberOfPolys());
  bool finite = true;
  for (vtkIdType i = 0; i < model->GetNumberOfPoints(); ++i)
  {
    double p[3];
    model->GetPoint(i, p);
    finite = finite && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
  }
  EXPECT_TRUE(finite);
  const double volume = EnclosedVolume(model);
  EXPECT_NEAR(volume, maskVolume, 0.1 * maskVolume);
  RecordProperty("VolumeRatio", std::to_string(volume / maskVolume));
}

} // namespace
