// Loading the real data of the shared data folder: names, pixel types, grids and point counts.
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaSurface.h"

#include "tarvicProgramRunner.h"

#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <set>

namespace
{

namespace fs = std::filesystem;
using tarvic::testing::SharedDataDir;

fs::path DataFile(const std::string & relative)
{
  return SharedDataDir() / relative;
}

// GTEST_SKIP returns from the function it stands in, so the macro must be used in the test body
// itself; inside a helper it would leave just the helper. The caller's semicolon ends the if
// statement.
#define SKIP_WITHOUT_SHARED_DATA()                                                                                          \
  if (!fs::exists(SharedDataDir()))                                                                                         \
  GTEST_SKIP() << "no shared data folder at " << SharedDataDir()

// One file and what loading it must give. Two entries can switch their check off: a NaN origin and
// a labelVoxels of 0.
struct ImageCase
{
  const char * file;
  const char * name;
  // Spelled as the pixel type reports it, for example "unsigned_short" with an underscore.
  const char * component;
  unsigned int size[3];
  double spacing[3];
  // NaN means the position is not compared for this file.
  double origin[3];        // world (LPS) position of the first voxel
  double diagonal[3];      // diagonal of the direction cosines
  // Zero means the voxels are not counted; it does not claim that the value 1 is absent.
  std::size_t labelVoxels; // voxels of value 1
};

// Values from the files' headers (and the data README); NIfTI's RAS is read into ITK's LPS.
const ImageCase ImageCases[] = {
  { "pyradiomics/brain1_label.nrrd",
    "brain1_label",
    "int",
    { 256, 256, 25 },
    { 0.78125, 0.78125, 6.5 },
    { -99.609375, 99.609375, -78.0 },
    { 1, -1, 1 },
    4137 },
  { "pyradiomics/brain1_image.nrrd",
    "brain1_image",
    "short",
    { 256, 256, 25 },
    { 0.78125, 0.78125, 6.5 },
    { -99.609375, 99.609375, -78.0 },
    { 1, -1, 1 },
    0 },
  { "pyradiomics/breast1_label.nrrd",
    "breast1_label",
    "short",
    { 45, 120, 21 },
    { 0.664062, 0.664062, 2.1 },
    { -116.54304, -48.144654, 9.45 },
    { 1, 1, 1 },
    143 },
  { "pyradiomics/prostate_phantom_subvolume-label.nrrd",
    "prostate_phantom_subvolume-label",
    "short",
    { 82, 67, 13 },
    { 0.5, 0.5, 3.0 },
    { 15.683382511138916, 76.535760879516602, -52.776130676269538 },
    { -1, -1, 1 },
    168 },
  { "pyradiomics/prostate_phantom_subvolume.nrrd",
    "prostate_phantom_subvolume",
    "unsigned_short",
    { 82, 67, 13 },
    { 0.5, 0.5, 3.0 },
    { 15.683382511138916, 76.535760879516602, -52.776130676269538 },
    { -1, -1, 1 },
    0 },
  { "spharm-pdm/InputImageTestForGen.nrrd",
    "InputImageTestForGen",
    "unsigned_short",
    { 140, 107, 124 },
    { 1, 1, 1 },
    { -70, -53, -62 },
    { 1, 1, 1 },
    65264 },
  { "totalsegmentator/v2022_full_ct/seg_femur_left.nii.gz",
    "seg_femur_left",
    "double",
    { 122, 101, 112 },
    { 3, 3, 3 },
    { 177.956, -11.319, 94.302 },
    { -1, -1, 1 },
    2267 },
  { "totalsegmentator/v2022_full_ct/fast_femur_left.nii.gz",
    "fast_femur_left",
    "unsigned_char",
    { 122, 101, 112 },
    { 3, 3, 3 },
    { 177.956, -11.319, 94.302 },
    { -1, -1, 1 },
    2372 },
  { "totalsegmentator/v2022_full_ct/seg_kidney_left.nii.gz",
    "seg_kidney_left",
    "double",
    { 122, 101, 112 },
    { 3, 3, 3 },
    { 177.956, -11.319, 94.302 },
    { -1, -1, 1 },
    5144 },
  { "totalsegmentator/head_small_ct/example_ct_sm.nii.gz",
    "example_ct_sm",
    "short",
    { 122, 101, 30 },
    { 3, 3, 3 },
    { std::nan(""), std::nan(""), std::nan("") },
    { -1, -1, 1 },
    0 },
};

// Adds the result of an exact comparison, 0 or 1, for each voxel. Exactness is fine for labels,
// which are whole numbers even in the files stored as double. The cost is one GetPixelValue call
// per voxel, about 1.6 million for a 256 x 256 x 25 image.
std::size_t CountValue(const orva::Image & image, double value)
{
  std::size_t count = 0;
  for (unsigned int z = 0; z < image.GetDimension(2); ++z)
    for (unsigned int y = 0; y < image.GetDimension(1); ++y)
      for (unsigned int x = 0; x < image.GetDimension(0); ++x)
        count += image.GetPixelValue(x, y, z) == value;
  return count;
}

TEST(SharedData, ImagesLoadWithNamesPixelTypesAndGeometry)
{
  SKIP_WITHOUT_SHARED_DATA();
  // One storage collects the nodes of all rows, so the names in the table must stay distinct for
  // the lookup by name, and the total at the end must equal the number of rows.
  auto storage = orva::StandaloneDataStorage::New();
  for (const ImageCase & c : ImageCases)
  {
    // Adds the file to failure messages, which would otherwise not tell which row of the table was
    // meant.
    SCOPED_TRACE(c.file);
    auto nodes = orva::IOUtil::Load(DataFile(c.file).string(), *storage);
    // Fatal on purpose: front() on an empty result would be undefined.
    ASSERT_EQ(nodes->size(), 1u);
    const orva::DataNode * node = nodes->front();
    // The name loses the whole extension, both parts of a double one: "seg_femur_left.nii.gz"
    // becomes "seg_femur_left".
    EXPECT_EQ(node->GetName(), c.name);
    EXPECT_EQ(storage->GetNamedNode(c.name), node);
    // Starts as false so that the expected true can come only from the property.
    bool visible = false;
    EXPECT_TRUE(node->GetVisibility(visible));
    EXPECT_TRUE(visible);
    std::string path;
    EXPECT_TRUE(node->GetStringProperty("path", path));
    EXPECT_EQ(path, DataFile(c.file).string());
    auto * image = dynamic_cast<const orva::Image *>(node->GetData());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixelType().GetComponentTypeAsString(), c.component);
    EXPECT_EQ(image->GetPixelType().GetNumberOfComponents(), 1u);
    // Without an argument this is the number of dimensions; with one, as in the loop below, it is
    // the size along that axis.
    EXPECT_EQ(image->GetDimension(), 3u);
    const orva::BaseGeometry * geometry = image->GetGeometry();
    for (unsigned int i = 0; i < 3; ++i)
    {
      EXPECT_EQ(image->GetDimension(i), c.size[i]) << i;
      EXPECT_NEAR(geometry->GetSpacing()[i], c.spacing[i], 1e-5) << i;
      // A comparison with NaN is false, so EXPECT_NEAR would fail for such a row whatever was
      // read.
      if (!std::isnan(c.origin[i]))
      {
        // Wider than the spacing's tolerance because some origins in the table are given to three
        // decimals, such as 177.956.
        EXPECT_NEAR(geometry->GetOrigin()[i], c.origin[i], 1e-3) << i;
      }
      // The diagonal is enough here: in a matrix of unit columns, an entry of 1 or -1 leaves
      // nothing for the rest of its column.
      EXPECT_NEAR(geometry->GetDirection()(i, i), c.diagonal[i], 1e-9) << i;
    }
    if (c.labelVoxels > 0)
    {
      EXPECT_EQ(CountValue(*image, 1.0), c.labelVoxels);
    }
  }
  EXPECT_EQ(storage->GetAll()->size(), std::size(ImageCases));
}

TEST(SharedData, PhantomWorldGeometryFollowsItsNegativeDirections)
{
  SKIP_WITHOUT_SHARED_DATA();
  auto image = orva::IOUtil::LoadImage(DataFile("pyradiomics/prostate_phantom_subvolume-label.nrrd").string());
  const orva::BaseGeometry * geometry = image->GetGeometry();
  // Index (81, 66, 12) lies 40.5 mm along -x, 33 mm along -y and 36 mm along +z from the origin.
  orva::Point3D index;
  // The last voxel of the 82 x 67 x 13 image; with 0.5 mm spacing, 81 steps make the 40.5 mm along
  // x.
  index[0] = 81;
  index[1] = 66;
  index[2] = 12;
  orva::Point3D world;
  geometry->IndexToWorld(index, world);
  EXPECT_NEAR(world[0], 15.683382511138916 - 40.5, 1e-9);
  EXPECT_NEAR(world[1], 76.535760879516602 - 33.0, 1e-9);
  EXPECT_NEAR(world[2], -52.776130676269538 + 36.0, 1e-9);
  const orva::BoundsArray box = geometry->GetBoundingBoxInWorld();
  // The box reaches to the voxel edges, half a voxel or 0.25 mm beyond the centres. Since x runs
  // backwards, the last voxel gives the minimum, 40.5 + 0.25 = 40.75 below the origin, and the
  // first voxel gives the maximum.
  EXPECT_NEAR(box[0], 15.683382511138916 - 40.75, 1e-9);
  EXPECT_NEAR(box[1], 15.683382511138916 + 0.25, 1e-9);
  // Labels 1, 7, 8 and 9 with the README's counts.
  EXPECT_EQ(CountValue(*image, 7.0), 170u);
  // Together with the 168 voxels of label 1 in the table above, these counts would reveal labels
  // changed or merged while reading.
  EXPECT_EQ(CountValue(*image, 8.0), 2997u);
  EXPECT_EQ(CountValue(*image, 9.0), 9088u);
}

TEST(SharedData, SurfacesLoadWithTheirPointCounts)
{
  SKIP_WITHOUT_SHARED_DATA();
  struct SurfaceCase
  {
    const char * file;
    const char * name;
    // Points and polys are compared exactly; lines serves just as a flag for whether the file has
    // any.
    vtkIdType points, polys, lines;
  };
  // The femur rows fit closed triangle meshes, where triangles = 2 * (points - 2): 2 * 18932 =
  // 37864 and 2 * 18006 = 36012. The hands are outlines with lines and no polygons.
  const SurfaceCase cases[] = {
    { "statismo/femur_meshes/VSD001_femur.vtk", "VSD001_femur", 18934, 37864, 0 },
    { "statismo/femur_meshes/VSD002_femur.vtk", "VSD002_femur", 18008, 36012, 0 },
    { "statismo/hand_polydata/hand-0.vtk", "hand-0", 1590, 0, 1 },
    { "statismo/hand_polydata/hand-0-part.vtk", "hand-0-part", 1384, 0, 1 },
  };
  auto storage = orva::StandaloneDataStorage::New();
  for (const SurfaceCase & c : cases)
  {
    SCOPED_TRACE(c.file);
    auto nodes = orva::IOUtil::Load(DataFile(c.file).string(), *storage);
    ASSERT_EQ(nodes->size(), 1u);
    EXPECT_EQ(nodes->front()->GetName(), c.name);
    auto * surface = dynamic_cast<orva::Surface *>(nodes->front()->GetData());
    // Stops the test if the file became another kind of data, since the pointer is used right
    // after.
    ASSERT_NE(surface, nullptr);
    vtkPolyData * polyData = surface->GetVtkPolyData(0);
    EXPECT_EQ(polyData->GetNumberOfPoints(), c.points);
    EXPECT_EQ(polyData->GetNumberOfPolys(), c.polys);
    EXPECT_EQ(polyData->GetNumberOfLines() > 0, c.lines > 0);
  }
  // The femur's bounding box, as the data README gives it.
  auto femur = orva::IOUtil::LoadSurface(DataFile("statismo/femur_meshes/VSD001_femur.vtk").string());
  // Entries 0 and 1 are the x range, 4 and 5 the z range; y is not compared.
  const orva::BoundsArray box = femur->GetGeometry(0)->GetBoundingBoxInWorld();
  EXPECT_NEAR(box[0], 516.5, 0.1);
  EXPECT_NEAR(box[1], 686.5, 0.1);
  EXPECT_NEAR(box[4], -285.4, 0.1);
  EXPECT_NEAR(box[5], 186.6, 0.1);
}

TEST(SharedData, RealDataSurvivesSaveAndReload)
{
  SKIP_WITHOUT_SHARED_DATA();
  tarvic::testing::TemporaryFolder folder("orva-shared");
  auto mask = orva::IOUtil::LoadImage(DataFile("totalsegmentator/v2022_full_ct/seg_femur_left.nii.gz").string());
  // The file name's extension picks the format, so the same mask goes once through NIfTI and once
  // through NRRD.
  for (const char * name : { "temp.nii.gz", "femur.nrrd" })
  {
    SCOPED_TRACE(name);
    orva::IOUtil::Save(mask, (folder / name).string());
    auto again = orva::IOUtil::LoadImage((folder / name).string());
    EXPECT_EQ(again->GetPixelType().GetComponentTypeAsString(), "double");
    EXPECT_EQ(CountValue(*again, 1.0), 2267u);
    for (unsigned int i = 0; i < 3; ++i)
    {
      // Needs a tolerance because NIfTI keeps the offsets of its transform as 32-bit floats; the
      // directions are plain 1 and -1 and must come back exactly.
      EXPECT_NEAR(again->GetGeometry()->GetOrigin()[i], mask->GetGeometry()->GetOrigin()[i], 1e-4);
      EXPECT_EQ(again->GetGeometry()->GetDirection()(i, i), mask->GetGeometry()->GetDirection()(i, i));
    }
  }
  auto phantom = orva::IOUtil::LoadImage(DataFile("pyradiomics/prostate_phantom_subvolume-label.nrrd").string());
  // Crosses formats, from NRRD to NIfTI. The full direction matrix is compared this time, so a
  // sign lost between the LPS and RAS conventions would show.
  orva::IOUtil::Save(phantom, (folder / "phantom.nii.gz").string());
  auto phantomAgain = orva::IOUtil::LoadImage((folder / "phantom.nii.gz").string());
  EXPECT_EQ(phantomAgain->GetGeometry()->GetDirection(), phantom->GetGeometry()->GetDirection());
  EXPECT_EQ(CountValue(*phantomAgain, 9.0), 9088u);

  auto femur = orva::IOUtil::LoadSurface(DataFile("statismo/femur_meshes/VSD002_femur.vtk").string());
  orva::IOUtil::Save(femur, (folder / "femur.vtk").string());
  auto again = orva::IOUtil::LoadSurface((folder / "femur.vtk").string());
  // The legacy format keeps points and their ids, so both counts must match the original file,
  // unlike with STL below.
  EXPECT_EQ(again->GetVtkPolyData()->GetNumberOfPoints(), 18008);
  EXPECT_EQ(again->GetVtkPolyData()->GetNumberOfPolys(), 36012);
  // STL keeps no point ids: a reader merges points at equal positions (and drops the triangles that
  // collapse), so the reloaded mesh has exactly the femur's distinct positions.
  orva::IOUtil::Save(femur, (folder / "femur.stl").string());
  auto fromStl = orva::IOUtil::LoadSurface((folder / "femur.stl").string());
  // Counts the distinct positions independently of the reader; std::array compares element by
  // element, which is the ordering the set needs.
  std::set<std::array<float, 3>> positions;
  for (vtkIdType i = 0; i < femur->GetVtkPolyData()->GetNumberOfPoints(); ++i)
  {
    double p[3];
    femur->GetVtkPolyData()->GetPoint(i, p);
    // Rounded to float first, as STL stores 32-bit coordinates: two points that differ only beyond
    // that precision are one point after reloading.
    positions.insert({ float(p[0]), float(p[1]), float(p[2]) });
  }
  EXPECT_EQ(fromStl->GetVtkPolyData()->GetNumberOfPoints(), static_cast<vtkIdType>(positions.size()));
  // The femur has 36012 triangles, so this bound lets at most 11 collapse when points merge.
  EXPECT_GT(fromStl->GetVtkPolyData()->GetNumberOfPolys(), 36000);
}

} // namespace
