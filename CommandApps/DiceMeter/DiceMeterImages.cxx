/*
 * Turns a label image into the voxel runs of one label and, from those runs, into a small binary
 * mask, and words the reasons why two images cannot be compared. LabelMasks drives it: the runs
 * that ReadImage fills go to DescribeGridMismatch by their grid, to FindLabelRegion for the
 * label's box, and to ExtractLabel with one region common to both images. Failures travel as text,
 * an empty string from DescribeGridMismatch meaning one grid. Nothing is kept between calls, so
 * the order is set by the data alone.
 */
#include "DiceMeterImages.h"
#include "tolvImageFiles.h"
#include "tolvOneLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

namespace dicemeter
{
namespace
{

// Two grids are one when they differ by less than any real shift: origins and spacings by at most
// a thousandth of a voxel along every axis, direction cosines by at most a millionth. Writers keep
// the same grid in other precisions (NIfTI its origin and spacing in single precision, NRRD in
// double); a thousandth of a voxel is far above what that changes, and far below a shift that
// moves a contour.
constexpr double VoxelTolerance = 1.0e-3;
constexpr double DirectionTolerance = 1.0e-6;

using Vector3 = std::array<double, 3>;

// Sizes, spacings and points become one type, so that the same text helpers serve them all.
template <typename TVector>
Vector3 ToArray(const TVector & vector)
{
  return { static_cast<double>(vector[0]), static_cast<double>(vector[1]), static_cast<double>(vector[2]) };
}

std::string Text(const Vector3 & values, int digits)
{
  std::ostringstream out;
  out.precision(digits);
  for (unsigned d = 0; d < values.size(); ++d)
  {
    out << (d ? " x " : "") << values[d];
  }
  return out.str();
}

/** The fewest significant digits (6 to 17) that write every differing pair of values apart. */
int DigitsToTellApart(const std::vector<std::pair<double, double>> & pairs)
{
  // For 1 and 1.0000004, six and seven digits write "1" twice and eight digits tell them apart, so
  // the result is 8. Seventeen needs no trial: it separates any two different doubles.
  for (int digits = 6; digits < 17; ++digits)
  {
    bool apart = true;
    for (const auto & [a, b] : pairs)
    {
      std::ostringstream first;
      std::ostringstream second;
      first.precision(digits);
      second.precision(digits);
      first << a;
      second << b;
      // Equal pairs count as told apart; otherwise one axis on which the grids agree would push
      // every message to 17 digits.
      apart = apart && (a == b || first.str() != second.str());
    }
    if (apart)
    {
      return digits;
    }
  }
  return 17;
}

/** The two values of each of the three axes, written with the digits that tell them apart. */
std::string BothTexts(const Vector3 & first, const Vector3 & second, const char * unit)
{
  std::vector<std::pair<double, double>> pairs;
  for (unsigned d = 0; d < 3; ++d)
  {
    pairs.emplace_back(first[d], second[d]);
  }
  const int digits = DigitsToTellApart(pairs);
  return Text(first, digits) + " and " + Text(second, digits) + unit;
}

/** The components, with those that only rounding makes differ from 0 written as 0. */
Vector3 WithoutRoundingNoise(Vector3 values)
{
  double largest = 0.0;
  for (const double value : values)
  {
    largest = std::max(largest, std::abs(value));
  }
  for (double & value : values)
  {
    // The limit is relative to the largest component: with 5 and 1e-16 it is 5e-9, so the second
    // is written as 0. When all are 0 the limit is 0 and they stay 0.
    value = std::abs(value) <= 1e-9 * largest ? 0.0 : value;
  }
  return values;
}

std::string Differences(const Vector3 & millimetres, const Vector3 & voxels)
{
  return "by " + Text(WithoutRoundingNoise(millimetres), 3) + " mm, " + Text(WithoutRoundingNoise(voxels), 3) +
         " voxels; one grid allows " + Text({ VoxelTolerance, VoxelTolerance, VoxelTolerance }, 3) + " voxels";
}

} // namespace

std::string OneLineDescription(const itk::ExceptionObject & exception)
{
  return tolv::OneLine(exception.GetDescription());
}

int ReadImage(const std::string & fileName, unsigned short label, LabelVoxels & voxels, std::string & message)
{
  std::string reason;
  if (!tolv::ReadValueRuns(fileName, tolv::ImageGridNeed::Volume, label, voxels, reason))
  {
    message = "cannot read image " + tolv::Quoted(fileName) + ": " + reason;
    return 1;
  }
  return 0;
}

// Compares size, spacing, origin and direction in that order and reports only the first that
// differs. The order matters: the origin shift is divided by the first grid's spacing, which by
// then is known to agree with the second's.
std::string DescribeGridMismatch(const itk::ImageBase<3> * image1, const itk::ImageBase<3> * image2)
{
  const auto size1 = image1->GetLargestPossibleRegion().GetSize();
  const auto size2 = image2->GetLargestPossibleRegion().GetSize();
  if (size1 != size2)
  {
    return "sizes differ (" + Text(ToArray(size1), 6) + " and " + Text(ToArray(size2), 6) + " voxels)";
  }
  const Vector3 spacing1 = ToArray(image1->GetSpacing());
  const Vector3 spacing2 = ToArray(image2->GetSpacing());
  Vector3 spacingMillimetres{};
  Vector3 spacingVoxels{};
  bool spacingsDiffer = false;
  for (unsigned d = 0; d < 3; ++d)
  {
    spacingMillimetres[d] = spacing2[d] - spacing1[d];
    spacingVoxels[d] = spacingMillimetres[d] / spacing1[d];
    // Written as "not within" so that a NaN, which fails every comparison, counts as a difference.
    // With a spacing of 0.5 mm, 0.5004 passes (0.0008 voxels) and 0.501 does not (0.002).
    spacingsDiffer = spacingsDiffer || !(std::abs(spacingVoxels[d]) <= VoxelTolerance);
  }
  if (spacingsDiffer)
  {
    return "spacings differ (" + BothTexts(spacing1, spacing2, " mm") + ") " +
           Differences(spacingMillimetres, spacingVoxels);
  }

  // The shift of the second origin along the first grid's axes, in voxels of that grid.
  const Vector3 origin1 = ToArray(image1->GetOrigin());
  const Vector3 origin2 = ToArray(image2->GetOrigin());
  const auto & direction1 = image1->GetDirection();
  Vector3 originMillimetres{};
  Vector3 originVoxels{};
  bool originsDiffer = false;
  for (unsigned d = 0; d < 3; ++d)
  {
    originMillimetres[d] = origin2[d] - origin1[d];
  }
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    double along = 0.0;
    for (unsigned d = 0; d < 3; ++d)
    {
      // The columns of the direction matrix are the grid's axes in space, so this is the shift's
      // dot product with one axis. If axis 0 points along physical y, a shift of 2 mm in y at 0.5
      // mm spacing is 4 voxels along axis 0.
      along += direction1[d][axis] * originMillimetres[d];
    }
    originVoxels[axis] = along / spacing1[axis];
    originsDiffer = originsDiffer || !(std::abs(originVoxels[axis]) <= VoxelTolerance);
  }
  if (originsDiffer)
  {
    return "origins differ (" + BothTexts(origin1, origin2, " mm") + ") " + Differences(originMillimetres, originVoxels);
  }

  const auto & direction2 = image2->GetDirection();
  double largest = 0.0;
  std::vector<std::pair<double, double>> cosines;
  for (unsigned row = 0; row < 3; ++row)
  {
    for (unsigned column = 0; column < 3; ++column)
    {
      cosines.emplace_back(direction1[row][column], direction2[row][column]);
      const double difference = std::abs(direction2[row][column] - direction1[row][column]);
      // std::max would drop a NaN given as its second argument. Once `largest` is NaN it stays so,
      // and the negated test below reports the mismatch.
      largest = std::isnan(difference) ? difference : std::max(largest, difference);
    }
  }
  if (!(largest <= DirectionTolerance))
  {
    // The matrices row by row, rows apart by "/".
    const int digits = DigitsToTellApart(cosines);
    std::ostringstream text;
    text.precision(digits);
    text << "directions differ (";
    for (int matrix = 0; matrix < 2; ++matrix)
    {
      for (unsigned k = 0; k < cosines.size(); ++k)
      {
        text << (k == 0 ? "" : k % 3 == 0 ? " / " : " ") << (matrix == 0 ? cosines[k].first : cosines[k].second);
      }
      text << (matrix == 0 ? " and " : ")");
    }
    text.precision(3);
    text << " by up to " << largest << " in a direction cosine; one grid allows " << DirectionTolerance;
    return text.str();
  }
  return std::string();
}

RegionType FindLabelRegion(const LabelVoxels & voxels)
{
  const RegionType whole = voxels.grid->GetLargestPossibleRegion();
  RegionType region;
  region.SetIndex(whole.GetIndex());
  // Without a run the bounds would keep their starting values, and upper - lower + 1 would wrap
  // around in unsigned arithmetic.
  if (voxels.runs.empty())
  {
    return region; // size 0
  }
  const std::size_t ny = whole.GetSize(1);
  std::size_t lower[3] = { whole.GetSize(0), ny, whole.GetSize(2) };
  std::size_t upper[3] = { 0, 0, 0 };
  for (const tolv::ValueRun & run : voxels.runs)
  {
    // Rows are numbered through the whole grid, y fastest: with ny = 5, row 13 is y = 3 in slice z
    // = 2.
    const std::size_t y = run.row % ny;
    const std::size_t z = run.row / ny;
    lower[0] = std::min(lower[0], run.begin);
    // A run's end is one past its last voxel, while `upper` holds the last voxel itself; hence the
    // + 1 in the size below.
    upper[0] = std::max(upper[0], run.end - 1);
    lower[1] = std::min(lower[1], y);
    upper[1] = std::max(upper[1], y);
    lower[2] = std::min(lower[2], z);
    upper[2] = std::max(upper[2], z);
  }
  for (unsigned d = 0; d < 3; ++d)
  {
    region.SetIndex(d, whole.GetIndex(d) + static_cast<itk::IndexValueType>(lower[d]));
    region.SetSize(d, upper[d] - lower[d] + 1);
  }
  return region;
}

MaskImageType::Pointer ExtractLabel(const LabelVoxels & voxels, const RegionType & region)
{
  const RegionType whole = voxels.grid->GetLargestPossibleRegion();
  MaskImageType::PointType origin;
  // The mask's index restarts at 0, so its origin must move to the region's first voxel for each
  // voxel to keep its place in space.
  voxels.grid->TransformIndexToPhysicalPoint(region.GetIndex(), origin);
  auto mask = MaskImageType::New();
  mask->SetRegions(RegionType(region.GetSize()));
  mask->SetSpacing(voxels.grid->GetSpacing());
  mask->SetOrigin(origin);
  mask->SetDirection(voxels.grid->GetDirection());
  // The buffer must start as zeros, since only the label's runs are written below.
  mask->Allocate(true);

  // The region in the grid's voxel counts from its first voxel.
  std::size_t lower[3];
  std::size_t upper[3]; // one past the last
  for (unsigned d = 0; d < 3; ++d)
  {
    // The region must lie inside the grid: an index before the grid's first would turn into a huge
    // unsigned offset.
    lower[d] = static_cast<std::size_t>(region.GetIndex(d) - whole.GetIndex(d));
    upper[d] = lower[d] + region.GetSize(d);
  }
  const std::size_t ny = whole.GetSize(1);
  const std::size_t nx = region.GetSize(0);
  const std::size_t rowsPerSlice = region.GetSize(1);
  unsigned char * voxel = mask->GetBufferPointer();
  for (const tolv::ValueRun & run : voxels.runs)
  {
    const std::size_t y = run.row % ny;
    const std::size_t z = run.row / ny;
    const std::size_t begin = std::max(run.begin, lower[0]);
    const std::size_t end = std::min(run.end, upper[0]);
    // The region need not be this label's own box, so runs are cut to it: 2 to 6 against 4 to 9
    // leaves 4 to 6. Rows outside must be skipped before the unsigned subtractions below.
    if (y < lower[1] || y >= upper[1] || z < lower[2] || z >= upper[2] || begin >= end)
    {
      continue;
    }
    // With 4 rows per slice of 5 voxels, slice 1 and row 2 of the region start at (1 * 4 + 2) * 5
    // = 30.
    unsigned char * row = voxel + ((z - lower[2]) * rowsPerSlice + (y - lower[1])) * nx;
    std::fill(row + (begin - lower[0]), row + (end - lower[0]), static_cast<unsigned char>(1));
  }
  return mask;
}

} // namespace dicemeter
