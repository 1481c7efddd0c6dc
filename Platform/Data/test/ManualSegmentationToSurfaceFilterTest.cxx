/*
 * Turns label masks into surfaces with ManualSegmentationToSurfaceFilter and measures the meshes:
 * signed volume, open edges, centroid and bounds. Synthetic masks described by a MaskSpec are
 * written to a temporary folder and loaded again, so their geometry has passed through a file, and
 * the spec's voxel count gives the volume to compare with. Some tests call Update themselves;
 * others just ask the output surface for its polydata or bounds, which has to run the filter.
 */
#include "orvaDataNode.h"
#include "orvaException.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaManualSegmentationToSurfaceFilter.h"
#include "orvaStandaloneDataStorage.h"

#include "tarvicMaskFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkCellArray.h>
#include <vtkFeatureEdges.h>
#include <vtkIdList.h>
#include <vtkMassProperties.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using tarvic::testing::MaskSpec;

/** Volume by the divergence theorem: positive when every triangle is wound outward. */
double SignedVolume(vtkPolyData * mesh)
{
  double volume = 0.0;
  auto ids = vtkSmartPointer<vtkIdList>::New();
  vtkCellArray * polys = mesh->GetPolys();
  polys->InitTraversal();
  while (polys->GetNextCell(ids))
  {
    double a[3], b[3], c[3];
    // Splits a polygon into a fan around its first point: four points give the triangles (0, 1, 2)
    // and (0, 2, 3). Each adds the signed tetrahedron it forms with the world origin, a . (b x c)
    // / 6. The parts outside the mesh cancel only if the surface is closed.
    for (vtkIdType k = 1; k + 1 < ids->GetNumberOfIds(); ++k)
    {
      mesh->GetPoint(ids->GetId(0), a);
      mesh->GetPoint(ids->GetId(k), b);
      mesh->GetPoint(ids->GetId(k + 1), c);
      volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0])) /
                6.0;
    }
  }
  return volume;
}

// Counts edges used by a single polygon and edges shared by more than two, so 0 means a closed
// manifold surface, or an empty mesh. Edges are matched by point ids, so duplicated points along a
// seam count as open.
vtkIdType BoundaryEdges(vtkPolyData * mesh)
{
  auto edges = vtkSmartPointer<vtkFeatureEdges>::New();
  edges->SetInputData(mesh);
  edges->BoundaryEdgesOn();
  edges->NonManifoldEdgesOn();
  edges->FeatureEdgesOff();
  edges->ManifoldEdgesOff();
  edges->Update();
  return edges->GetOutput()->GetNumberOfCells();
}

// Plain mean of the mesh points, not weighted by area, so it suits shapes with evenly spread
// points such as the spheres here. A mesh without points gives (0, 0, 0).
std::array<double, 3> Centroid(vtkPolyData * mesh)
{
  std::array<double, 3> sum{ 0, 0, 0 };
  for (vtkIdType i = 0; i < mesh->GetNumberOfPoints(); ++i)
  {
    double p[3];
    mesh->GetPoint(i, p);
    for (int a = 0; a < 3; ++a)
    {
      sum[a] += p[a] / mesh->GetNumberOfPoints();
    }
  }
  return sum;
}

orva::Image::Pointer WriteAndLoad(const MaskSpec & spec, const tarvic::testing::TemporaryFolder & folder,
                                  const std::string & name)
{
  tarvic::testing::WriteMask(spec, folder / name);
  return orva::IOUtil::LoadImage((folder / name).string());
}

struct SphereCase
{
  const char * title;
  std::array<double, 3> spacing;
  std::array<double, 9> direction;
  std::array<unsigned, 3> size;
  bool smooth;
  bool decimate;
};

TEST(ManualSegmentationToSurfaceFilter, SphereVolumeAndPlaceInTheWorld)
{
  tarvic::testing::TemporaryFolder folder("orva-mask");
  const double c = std::cos(0.4), s = std::sin(0.4);
  // Each grid spans about 40 along each axis, for example 64 * 0.6 = 38.4 and 28 * 1.5 = 42.
  // Mirroring both x and y keeps the determinant at +1; only the third case has -1, where
  // triangles carried over unchanged would be wound inward.
  const SphereCase cases[] = {
    { "isotropic, as the femur view runs it", { 1, 1, 1 }, { 1, 0, 0, 0, 1, 0, 0, 0, 1 }, { 40, 40, 40 }, true, true },
    { "anisotropic, mirrored x and y", { 0.6, 0.7, 1.5 }, { -1, 0, 0, 0, -1, 0, 0, 0, 1 }, { 64, 56, 28 }, true, true },
    { "mirrored by one axis, rotated", { 0.8, 0.8, 1.2 }, { c, -s, 0, s, c, 0, 0, 0, -1 }, { 50, 50, 34 }, false, false },
    { "plain contour", { 1, 1, 1 }, { 1, 0, 0, 0, 1, 0, 0, 0, 1 }, { 40, 40, 40 }, false, false },
  };
  for (const SphereCase & sphere : cases)
  {
    SCOPED_TRACE(sphere.title);
    MaskSpec spec;
    spec.shape = tarvic::testing::MaskShape::Sphere;
    spec.size = sphere.size;
    spec.spacing = sphere.spacing;
    spec.direction = sphere.direction;
    spec.origin = { 12.5, -40.0, 100.0 };
    spec.radii = { 14, 14, 14 };
    spec.value = 1;
    auto image = WriteAndLoad(spec, folder, "sphere.nii.gz");

    auto filter = orva::ManualSegmentationToSurfaceFilter::New();
    filter->SetInput(image);
    filter->SetThreshold(0.5);
    filter->SetSmooth(sphere.smooth);
    filter->SetTargetReduction(0.1f);
    filter->SetDecimate(sphere.decimate);
    vtkPolyData * mesh = filter->GetOutput()->GetVtkPolyData(0); // computed on request
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->GetNumberOfPolys(), 100);

    // The reference is the voxel count of the mask, not the ideal sphere formula, so the error of
    // rasterizing the sphere is not charged to the filter.
    const double maskVolume = spec.CountObjectVoxels() * spec.VoxelVolume();
    const double volume = SignedVolume(mesh);
    EXPECT_GT(volume, 0.0) << "triangles wound inward";
    EXPECT_NEAR(volume / maskVolume, 1.0, 0.05) << volume << " vs " << maskVolume;
    EXPECT_EQ(BoundaryEdges(mesh), 0);
    EXPECT_NE(mesh->GetPointData()->GetNormals(), nullptr);
    const auto centre = Centroid(mesh);
    const auto expected = spec.Center();
    for (int a = 0; a < 3; ++a)
    {
      // A mesh shifted by half a voxel would be off by 0.5 on the unit grids and fail here.
      EXPECT_NEAR(centre[a], expected[a], 0.3) << a;
    }
  }
}

TEST(ManualSegmentationToSurfaceFilter, ObjectsAtTheBorderGiveClosedSurfaces)
{
  tarvic::testing::TemporaryFolder folder("orva-border");
  MaskSpec spec;
  spec.shape = tarvic::testing::MaskShape::Box;
  spec.size = { 20, 20, 20 };
  spec.centerGiven = true;
  spec.center = { 0, 10, 10 }; // cut by the x = 0 face of the grid
  spec.radii = { 6, 5, 4 };
  spec.pixel = tarvic::testing::MaskPixel::Float;
  auto image = WriteAndLoad(spec, folder, "box.nrrd");
  auto filter = orva::ManualSegmentationToSurfaceFilter::New();
  filter->SetInput(image);
  filter->Update();
  vtkPolyData * mesh = filter->GetOutput()->GetVtkPolyData();
  // A contour of the bare grid would leave a hole where the box meets the x = 0 face, so 0 means
  // that the surface is capped there.
  EXPECT_EQ(BoundaryEdges(mesh), 0);
  EXPECT_NEAR(SignedVolume(mesh) / (spec.CountObjectVoxels() * spec.VoxelVolume()), 1.0, 0.1);
}

TEST(ManualSegmentationToSurfaceFilter, ItsOutputIsComputedWhenFirstAskedFor)
{
  MaskSpec spec;
  spec.shape = tarvic::testing::MaskShape::Box;
  spec.size = { 12, 12, 12 };
  spec.radii = { 3, 3, 3 }; // voxels 3 to 8 along each axis
  tarvic::testing::TemporaryFolder folder("orva-lazy");
  auto image = WriteAndLoad(spec, folder, "box.nrrd");
  auto filter = orva::ManualSegmentationToSurfaceFilter::New();
  filter->SetInput(image);
  auto node = orva::DataNode::New();
  node->SetData(filter->GetOutput());
  auto storage = orva::StandaloneDataStorage::New();
  storage->Add(node);
  // The bounding box of the storage runs the filter: the iso-surface lies half a voxel outside.
  auto box = storage->ComputeBoundingGeometry3D(storage->GetAll());
  ASSERT_TRUE(box.IsNotNull());
  // Voxel 2 is background and voxel 3 is object, so the surface crosses at 2.5; on the far side it
  // crosses between 8 and 9.
  EXPECT_NEAR(box->GetBounds()[0], 2.5, 1e-6);
  EXPECT_NEAR(box->GetBounds()[1], 8.5, 1e-6);
}

TEST(ManualSegmentationToSurfaceFilter, FollowsItsInputAndHandlesEmptyImages)
{
  auto image = orva::Image::New();
  const unsigned int sizes[3] = { 8, 8, 8 };
  image->Initialize(orva::PixelType(), 3, sizes);
  auto filter = orva::ManualSegmentationToSurfaceFilter::New();
  filter->SetInput(image);

  // The node holds the filter's output; the polydata is computed when asked for.
  auto node = orva::DataNode::New();
  node->SetData(filter->GetOutput());
  auto * surface = dynamic_cast<orva::Surface *>(node->GetData());
  ASSERT_NE(surface, nullptr);
  // An image without object voxels must still give a polydata with no points, not a null pointer.
  vtkPolyData * empty = surface->GetVtkPolyData(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetNumberOfPoints(), 0);
  EXPECT_TRUE(surface->IsEmpty());

  // A voxel set later: the next request runs the filter again.
  auto * pixels = static_cast<unsigned char *>(image->GetData());
  // The offset of voxel (4, 4, 4) is 4 + 8 * 36 = 292. A write through the raw pointer does not
  // touch the image's time stamp, so Modified() has to follow for the filter to see the change.
  pixels[4 + 8 * (4 + 8 * 4)] = 1;
  image->Modified();
  EXPECT_GT(surface->GetVtkPolyData(0)->GetNumberOfPolys(), 0);
  // The surface crosses halfway to each of the six neighbours, so the half-axis is 0.5 and the
  // volume 4 / 3 * 0.125 = 1 / 6.
  EXPECT_NEAR(SignedVolume(surface->GetVtkPolyData(0)), 1.0 / 6.0, 1e-9); // the octahedron of one voxel

  auto noInput = orva::ManualSegmentationToSurfaceFilter::New();
  EXPECT_THROW(noInput->Update(), itk::ExceptionObject);
}

TEST(ManualSegmentationToSurfaceFilter, SmoothingAndDecimationOnRealLabels)
{
  const auto file = tarvic::testing::SharedDataDir() / "totalsegmentator/v2022_full_ct/seg_kidney_left.nii.gz";
  if (!std::filesystem::exists(file))
  {
    GTEST_SKIP() << "no shared data";
  }
  auto image = orva::IOUtil::LoadImage(file.string());
  // This value belongs to this one file: 5144 * 27 = 138888. The margin of 0.08 below accepts
  // volumes from about 127777 to 149999.
  const double maskVolume = 5144 * 27.0;
  auto plain = orva::ManualSegmentationToSurfaceFilter::New();
  plain->SetInput(image);
  plain->Update();
  auto reduced = orva::ManualSegmentationToSurfaceFilter::New();
  reduced->SetInput(image);
  reduced->SetThreshold(0.5);
  reduced->SetSmooth(true);
  reduced->SetTargetReduction(0.5f);
  reduced->SetDecimate(true);
  reduced->Update();
  vtkPolyData * a = plain->GetOutput()->GetVtkPolyData();
  vtkPolyData * b = reduced->GetOutput()->GetVtkPolyData();
  // A target reduction of 0.5 aims at half the triangles; 0.6 leaves some slack.
  EXPECT_LT(b->GetNumberOfPolys(), 0.6 * a->GetNumberOfPolys());
  EXPECT_EQ(BoundaryEdges(b), 0);
  EXPECT_NEAR(SignedVolume(a) / maskVolume, 1.0, 0.08);
  EXPECT_NEAR(SignedVolume(b) / maskVolume, 1.0, 0.08);
  // World coordinates: the surface lies inside the image's world box.
  const orva::BoundsArray box = image->GetGeometry()->GetBoundingBoxInWorld();
  double bounds[6];
  b->GetBounds(bounds);
  for (int a3 = 0; a3 < 3; ++a3)
  {
    // Both arrays hold minimum and maximum in turn for each axis, so 2 * a3 is the lower limit and
    // 2 * a3 + 1 the upper.
    EXPECT_GE(bounds[2 * a3], box[2 * a3]);
    EXPECT_LE(bounds[2 * a3 + 1], box[2 * a3 + 1]);
  }
}

} // namespace
