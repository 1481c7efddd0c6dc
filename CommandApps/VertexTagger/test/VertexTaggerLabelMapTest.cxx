// Reading label maps of every pixel type and finding the voxel nearest to a physical point, on
// grids with negative, rotated and permuted directions.
#include "VertexTaggerLabelMap.h"
#include "VertexTaggerTestData.h"
#include "tarvicDamagedImageFiles.h"

#include <itkImageFileWriter.h>
#include <itkRGBPixel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

using namespace vertextagger;
using namespace vertextagger::testing;
using tarvic::testing::ImageFileCase;
using tarvic::testing::MaskSpec;
using tarvic::testing::NiftiDamage;
using tarvic::testing::TemporaryFolder;
using tarvic::testing::WriteDamagedNifti;
using tarvic::testing::WriteTruncatedMasks;

namespace
{

// The three sizes differ, so a mix-up of axes shows as a wrong label or a point outside the map.
// DistinctLabels relies on the sizes 5 and 4 for its strides.
MaskSpec Grid(std::array<double, 3> spacing, std::array<double, 3> origin, std::array<double, 9> direction)
{
  MaskSpec grid;
  grid.size = { 5, 4, 3 };
  grid.spacing = spacing;
  grid.origin = origin;
  grid.direction = direction;
  return grid;
}

/** A rotation of 30 degrees about z followed by 20 degrees about x, row-major. */
std::array<double, 9> Rotation()
{
  const double a = 30 * M_PI / 180;
  const double b = 20 * M_PI / 180;
  const double z[9] = { std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1 };
  const double x[9] = { 1, 0, 0, 0, std::cos(b), -std::sin(b), 0, std::sin(b), std::cos(b) };
  std::array<double, 9> r{};
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      for (int k = 0; k < 3; ++k)
      {
        // Computes the product x * z. Applied to a column vector, z acts first, which gives the
        // order named above.
        r[3 * row + column] += x[3 * row + k] * z[3 * k + column];
      }
    }
  }
  return r;
}

struct GridCase
{
  const char * name;
  MaskSpec grid;
};

std::vector<GridCase> Grids()
{
  // In the permuted grid the direction's columns are (0, -1, 0), (0, 0, 1) and (1, 0, 0): the
  // first index runs against y, the second along z and the third along x. The test suite below
  // picks grids by their position in this list, so its range must grow with it.
  return {
    { "Identity", Grid({ 1, 1, 1 }, { 0, 0, 0 }, { 1, 0, 0, 0, 1, 0, 0, 0, 1 }) },
    // As the prostate phantom: the first two axes run against x and y.
    { "NegativeAxes", Grid({ 0.5, 0.5, 3 }, { 15.5, 76.5, -52.75 }, { -1, 0, 0, 0, -1, 0, 0, 0, 1 }) },
    { "Rotated", Grid({ 0.8, 1.2, 2.0 }, { -10, 5, 3 }, Rotation()) },
    { "Permuted", Grid({ 1, 2, 3 }, { 4, -6, 8 }, { 0, 0, 1, -1, 0, 0, 0, 1, 0 }) },
  };
}

// One pixel type to write a map with. The test adds 0 to 59 to the first label, and the sums must
// fit both the pixel type and int: 65000 gives at most 65059 for unsigned short, and 2147483000
// gives at most 2147483059, below the int limit of 2147483647.
struct PixelCase
{
  LabelPixel pixel;
  double firstLabel; // labels run from here, one per voxel
};

// GoogleTest finds this overload by its name and argument type and uses it to show the parameter
// in failure messages.
void PrintTo(const PixelCase & c, std::ostream * out)
{
  *out << PixelName(c.pixel) << " from " << c.firstLabel;
}

/** Each pixel type with labels near the ends of its range that int can hold. */
const PixelCase Pixels[] = {
  { LabelPixel::UnsignedChar, 1 },
  { LabelPixel::Short, -100 },
  { LabelPixel::UnsignedShort, 65000 },
  { LabelPixel::Int, -2000000000 },
  { LabelPixel::UnsignedInt, 2147483000 },
  { LabelPixel::Long, std::numeric_limits<int>::min() },
  { LabelPixel::Float, 7 },
  { LabelPixel::Double, -1000 },
};

LabelOfVoxel DistinctLabels(double first)
{
  // Strides 5 and 5 * 4 = 20 match the grid size, so no two voxels share a label: the last voxel
  // (4, 3, 2) gets first + 4 + 15 + 40 = first + 59. A lookup that lands one voxel off is
  // therefore always noticed.
  return [first](unsigned i, unsigned j, unsigned k) { return first + i + 5 * j + 20 * k; };
}

class LabelMapOnGrid : public ::testing::TestWithParam<std::tuple<int, PixelCase>>
{
};

// Writes a map, reads it back and looks up points around each voxel centre, so the pixel
// conversion and the grid geometry are checked together for each pairing of grid and pixel type.
TEST_P(LabelMapOnGrid, EveryPointNearAVoxelCentreGetsThatVoxelsLabel)
{
  const GridCase gridCase = Grids()[std::get<0>(GetParam())];
  const PixelCase pixelCase = std::get<1>(GetParam());
  const MaskSpec & grid = gridCase.grid;
  TemporaryFolder folder("vertextagger");
  const auto label = DistinctLabels(pixelCase.firstLabel);
  WriteLabelMap(grid, label, pixelCase.pixel, folder / "map.nrrd");

  LabelMapType::Pointer map;
  std::string message;
  ASSERT_TRUE(ReadLabelMap((folder / "map.nrrd").string(), map, message)) << message;
  const NearestVoxel nearest(map);
  // Offsets are in voxels, not millimetres. They stay below 0.5 in size so that rounding in the
  // rotated grid cannot push a point over to a neighbour, and they mix signs so that an axis
  // running the wrong way shows.
  const std::array<double, 3> offsets[] = { { 0, 0, 0 }, { 0.45, -0.45, 0.3 }, { -0.45, 0.45, -0.45 } };
  for (unsigned k = 0; k < grid.size[2]; ++k)
  {
    for (unsigned j = 0; j < grid.size[1]; ++j)
    {
      for (unsigned i = 0; i < grid.size[0]; ++i)
      {
        for (const auto & offset : offsets)
        {
          const Point p = PhysicalPoint(grid, { i + offset[0], j + offset[1], k + offset[2] });
          int found = 0;
          ASSERT_TRUE(nearest.Find(p.data(), found)) << i << " " << j << " " << k;
          ASSERT_EQ(found, static_cast<int>(label(i, j, k))) << i << " " << j << " " << k;
        }
      }
    }
  }
  // Beyond the first and last voxel along every axis (and a point that is not a number).
  for (unsigned d = 0; d < 3; ++d)
  {
    std::array<double, 3> before = { 1, 1, 1 };
    std::array<double, 3> after = { 1, 1, 1 };
    // The outer voxels reach half a voxel beyond their centres. -0.55 rounds to index -1, and with
    // size 5 the upper point 4.55 rounds to 5, one past the last index 4. The other two
    // coordinates stay at 1, inside the map, so only axis d can cause the refusal.
    before[d] = -0.55;
    after[d] = grid.size[d] - 0.45;
    int found = 0;
    EXPECT_FALSE(nearest.Find(PhysicalPoint(grid, before).data(), found)) << d;
    EXPECT_FALSE(nearest.Find(PhysicalPoint(grid, after).data(), found)) << d;
  }
  const double notANumber[3] = { std::nan(""), 0, 0 };
  // Such coordinates give indices far beyond the range of an integer, so Find has to refuse them
  // without relying on a converted index.
  const double farAway[3] = { 1e300, -1e300, 1e300 };
  int found = 0;
  EXPECT_FALSE(nearest.Find(notANumber, found));
  EXPECT_FALSE(nearest.Find(farAway, found));
}

// Four grids times eight pixel types give 32 tests. The range indexes Grids(), and the generated
// name, such as "RotatedFloat", must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LabelMapOnGrid, ::testing::Combine(::testing::Range(0, 4), ::testing::ValuesIn(Pixels)),
                         [](const ::testing::TestParamInfo<std::tuple<int, PixelCase>> & info) {
                           return std::string(Grids()[std::get<0>(info.param)].name) +
                                  PixelName(std::get<1>(info.param).pixel);
                         });

TEST(NearestVoxel, APointHalfwayBetweenTwoVoxelCentresTakesTheHigherIndex)
{
  for (const GridCase & gridCase : { Grids()[0], Grids()[1] }) // axis-aligned, so halves stay exact
  {
    const MaskSpec & grid = gridCase.grid;
    TemporaryFolder folder("vertextagger");
    const auto label = DistinctLabels(1);
    WriteLabelMap(grid, label, LabelPixel::Short, folder / "map.nrrd");
    LabelMapType::Pointer map;
    std::string message;
    ASSERT_TRUE(ReadLabelMap((folder / "map.nrrd").string(), map, message)) << message;
    const NearestVoxel nearest(map);
    int found = 0;
    // Index 1.5 goes up to 2, so the label is 1 + 2 + 5 * 2 + 20 * 1 = 33.
    ASSERT_TRUE(nearest.Find(PhysicalPoint(grid, { 1.5, 2, 1 }).data(), found));
    EXPECT_EQ(found, label(2, 2, 1)) << gridCase.name;
    // Two halves at once: 1.5 goes to 2 and 0.5 to 1, which gives 1 + 0 + 10 + 20 = 31.
    ASSERT_TRUE(nearest.Find(PhysicalPoint(grid, { 0, 1.5, 0.5 }).data(), found));
    EXPECT_EQ(found, label(0, 2, 1)) << gridCase.name;
    // The lower face of the map belongs to voxel 0, because -0.5 goes up to 0. The upper face does
    // not belong to the map: 4.5 goes up to 5, beyond the last index 4.
    ASSERT_TRUE(nearest.Find(PhysicalPoint(grid, { -0.5, 0, 0 }).data(), found)) << gridCase.name;
    EXPECT_EQ(found, label(0, 0, 0)) << gridCase.name;
    EXPECT_FALSE(nearest.Find(PhysicalPoint(grid, { 4.5, 0, 0 }).data(), found)) << gridCase.name;
  }
}

// Writes pixel types and dimensions other than the scalar 3-D maps of WriteLabelMap. Update throws
// an ITK exception on failure, which fails the test at once.
template <typename TImage>
void WriteImage(TImage * image, const std::filesystem::path & path)
{
  auto writer = itk::ImageFileWriter<TImage>::New();
  writer->SetInput(image);
  writer->SetFileName(path.string());
  writer->Update();
}

template <typename TImage>
typename TImage::Pointer SmallImage(typename TImage::PixelType value)
{
  auto image = TImage::New();
  typename TImage::SizeType size;
  // Two voxels along each axis in whatever dimension the image type has: 4 pixels in 2-D, 16 in
  // 4-D.
  size.Fill(2);
  image->SetRegions(size);
  image->Allocate();
  image->FillBuffer(value);
  return image;
}

TEST(ReadLabelMap, RefusesMapsWhoseValuesAreNotLabels)
{
  TemporaryFolder folder("vertextagger");
  const MaskSpec grid = Grids()[0].grid;
  struct Refused
  {
    const char * file;
    const char * reason;
  };
  // Puts the value into voxel (0, 0, 0) alone and the valid label 1 everywhere else, so a single
  // bad voxel must be enough for a refusal. The indices are unsigned, so their sum is 0 only when
  // all three are.
  const auto withOne = [](double value) {
    return [value](unsigned i, unsigned j, unsigned k) { return i + j + k == 0 ? value : 1.0; };
  };
  WriteLabelMap(grid, withOne(2.5), LabelPixel::Float, folder / "fraction.nrrd");
  WriteLabelMap(grid, withOne(std::nan("")), LabelPixel::Double, folder / "nan.nrrd");
  // 3000000000 fits an unsigned int but not an int. The next value, -2 to the power 40, does the
  // same for a 64-bit integer on the negative side.
  WriteLabelMap(grid, withOne(3000000000.0), LabelPixel::UnsignedInt, folder / "large.nrrd");
  WriteLabelMap(grid, withOne(-1099511627776.0), LabelPixel::Long, folder / "wide.nrrd");
  // WriteImage deduces its image type from a raw pointer, which a smart pointer argument would not
  // allow. The temporary smart pointer keeps the image alive until the call returns.
  WriteImage(SmallImage<itk::Image<itk::RGBPixel<unsigned char>, 3>>(itk::RGBPixel<unsigned char>(5)).GetPointer(),
             folder / "colour.nrrd");
  WriteImage(SmallImage<itk::Image<unsigned char, 4>>(1).GetPointer(), folder / "series.nrrd");
  std::ofstream(folder / "garbage.nrrd") << "not an image\n";
  WriteImage(SmallImage<itk::Image<unsigned char, 2>>(1).GetPointer(), folder / "flat.nrrd");
  WriteDamagedNifti(grid, NiftiDamage::NaNOrientation, folder / "nan-orientation.nii");
  WriteDamagedNifti(grid, NiftiDamage::PromisesTooManyVoxels, folder / "huge.nii");

  // Each reason is a fragment that must occur in the message. Numbers appear as a stream prints
  // them by default, with six significant digits, hence 3e+09 and -1.09951e+12. The file
  // missing.nrrd is deliberately never written.
  const Refused cases[] = {
    { "flat.nrrd", "it is a 2-D image" },
    { "nan-orientation.nii", "hold a value that is not finite" },
    { "huge.nii", "it ends before its voxel data does" },
    { "fraction.nrrd", "holds the value 2.5, which is not a whole number" },
    { "nan.nrrd", "holds the value nan, which is not a whole number" },
    { "large.nrrd", "holds the value 3e+09, which is not a whole number from -2147483648 to 2147483647" },
    { "wide.nrrd", "holds the value -1.09951e+12" },
    { "colour.nrrd", "holds 3 values per voxel; one is needed" },
    { "series.nrrd", "has more than three dimensions" },
    { "garbage.nrrd", "cannot read the label map" },
    { "missing.nrrd", "no such file" },
    { "no-reader.txt", "no image reader recognises the file" },
  };
  std::ofstream(folder / "no-reader.txt") << "text\n";
  for (const Refused & c : cases)
  {
    const std::string path = (folder / c.file).string();
    LabelMapType::Pointer map;
    std::string message;
    EXPECT_FALSE(ReadLabelMap(path, map, message)) << c.file;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.file << ": " << message;
    // The message must name the file and stay on one line, since the program logs it as the cause
    // of a failed run.
    EXPECT_NE(message.find(path), std::string::npos) << c.file << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(ReadLabelMap, RefusesMapsCutShortInEveryFormat)
{
  TemporaryFolder folder("vertextagger-cut");
  for (const ImageFileCase & map : WriteTruncatedMasks(folder.Path()))
  {
    LabelMapType::Pointer labels;
    std::string message;
    EXPECT_FALSE(ReadLabelMap(map.path.string(), labels, message)) << map.name;
    // Only the common opening is checked, because the cause after the colon may differ from format
    // to format.
    EXPECT_NE(message.find("cannot read the label map \"" + map.path.string() + "\": "), std::string::npos)
      << map.name << ": " << message;
  }
}

} // namespace
