/*
 * Builds label volumes in memory and supplies two separate answers against which overlap measures
 * can be checked. A volume starts at zero, is painted with shapes, and is then passed on as an ITK
 * image, as runs of one label, or as a compressed file. The first answer is brute force: voxels
 * and contours are collected from both volumes, and distances are taken between voxel centres in
 * both directions, the larger one counting. The second thresholds whole images into 0/1 masks and
 * runs ITK's filters on them. The final comparison is exact for volumes and Dice and allows
 * rounding only in the distances.
 */
#include "DiceMeterTestVolumes.h"
#include "tarvicImageOnGrid.h"

#include <gtest/gtest.h>
#include <itkBinaryThresholdImageFilter.h>
#include <itkCastImageFilter.h>
#include <itkContourMeanDistanceImageFilter.h>
#include <itkHausdorffDistanceImageFilter.h>
#include <itkImageFileWriter.h>
#include <itkSimilarityIndexImageFilter.h>
#include <itkStatisticsImageFilter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace dicemeter::testing
{
namespace
{

using Point = std::array<double, 3>;

double Distance(const Point & a, const Point & b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

/** The voxels of one label: their centres, and which of them lie on the label's contour. */
struct VoxelSet
{
  std::vector<Point> all;
  std::vector<Point> contour;
  std::vector<bool> inOther; // per contour voxel: does it belong to the other label set too
};

// A voxel is on the contour if at least one of its 26 neighbours lacks the label. Neighbours
// beyond the grid are passed over, so the image border alone makes no contour, and a label that
// fills the grid has none. The voxel itself is expected to hold the label, as Collect ensures.
bool OnContour(const LabelVolume & volume, unsigned i, unsigned j, unsigned k, unsigned short label)
{
  const auto & size = volume.Grid().size;
  for (int dk = -1; dk <= 1; ++dk)
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di)
      {
        // The indices become signed before the offset is added; an unsigned 0 minus 1 would wrap
        // round and escape the test for negative values.
        const long ni = long(i) + di, nj = long(j) + dj, nk = long(k) + dk;
        if (ni < 0 || nj < 0 || nk < 0 || ni >= long(size[0]) || nj >= long(size[1]) || nk >= long(size[2]))
        {
          continue;
        }
        if (!volume.Holds(unsigned(ni), unsigned(nj), unsigned(nk), label))
        {
          return true;
        }
      }
  return false;
}

// Gathers the label's voxels in `volume`, looking up `other` at the same indices, so both volumes
// need grids of the same size.
VoxelSet Collect(const LabelVolume & volume, const LabelVolume & other, unsigned short label)
{
  VoxelSet set;
  const auto & grid = volume.Grid();
  for (unsigned k = 0; k < grid.size[2]; ++k)
    for (unsigned j = 0; j < grid.size[1]; ++j)
      for (unsigned i = 0; i < grid.size[0]; ++i)
      {
        if (!volume.Holds(i, j, k, label))
        {
          continue;
        }
        set.all.push_back(grid.VoxelCentre(i, j, k));
        if (OnContour(volume, i, j, k, label))
        {
          set.contour.push_back(set.all.back());
          // Pushed together with the contour point, so that inOther[n] always describes
          // contour[n].
          set.inOther.push_back(other.Holds(i, j, k, label));
        }
      }
  return set;
}

// Checks every point, so a distance between two sets costs the product of their sizes. An empty
// list gives infinity.
double Nearest(const Point & p, const std::vector<Point> & points)
{
  double best = std::numeric_limits<double>::infinity();
  for (const auto & q : points)
  {
    best = std::min(best, Distance(p, q));
  }
  return best;
}

/** Largest distance from a voxel of `from` to the nearest voxel of `to`. */
double DirectedHausdorff(const VoxelSet & from, const VoxelSet & to)
{
  // Voxels found in both sets add a distance of 0, so only those outside `to` can raise the
  // result. An empty `from` gives 0.
  double largest = 0;
  for (const auto & p : from.all)
  {
    largest = std::max(largest, Nearest(p, to.all));
  }
  return largest;
}

/** Mean over the contour of `from` of the distance to `to`: to its nearest voxel from outside, to its
 *  contour from inside. */
double DirectedContourMean(const VoxelSet & from, const VoxelSet & to)
{
  double sum = 0;
  for (std::size_t n = 0; n < from.contour.size(); ++n)
  {
    // From inside, the nearest voxel of `to` would be the point itself, at distance 0, so the
    // contour is used instead. Along one axis with spacing 1 and `to` covering 0 to 4, a contour
    // point at 1 counts 1 and a point at 7 counts 3.
    sum += Nearest(from.contour[n], from.inOther[n] ? to.contour : to.all);
  }
  // A set without a contour gives 0 instead of dividing by zero.
  return from.contour.empty() ? 0.0 : sum / double(from.contour.size());
}

// Casts each label to the file's pixel type, so the labels must fit it: 300 written as unsigned
// char would become 44. The path's extension selects the file format.
template <typename TPixel>
void WriteAs(const LabelImageType * image, const std::filesystem::path & path)
{
  using OutputType = itk::Image<TPixel, 3>;
  auto cast = itk::CastImageFilter<LabelImageType, OutputType>::New();
  cast->SetInput(image);
  auto writer = itk::ImageFileWriter<OutputType>::New();
  writer->SetInput(cast->GetOutput());
  writer->SetFileName(path.string());
  writer->UseCompressionOn();
  writer->Update();
}

MaskImageType::Pointer WholeGridMask(const LabelImageType * image, unsigned short label)
{
  auto threshold = itk::BinaryThresholdImageFilter<LabelImageType, MaskImageType>::New();
  threshold->SetInput(image);
  // Both bounds are inclusive, so setting them to the same value keeps exactly this label.
  threshold->SetLowerThreshold(label);
  threshold->SetUpperThreshold(label);
  threshold->SetInsideValue(1);
  threshold->SetOutsideValue(0);
  threshold->Update();
  return threshold->GetOutput();
}

// The mask holds only 0 and 1, so its sum is the voxel count; multiplied by the spacings it gives
// the volume.
double ItkVolume(const MaskImageType * mask)
{
  auto statistics = itk::StatisticsImageFilter<MaskImageType>::New();
  statistics->SetInput(mask);
  statistics->Update();
  const auto & spacing = mask->GetSpacing();
  return statistics->GetSum() * spacing[0] * spacing[1] * spacing[2];
}

} // namespace

// The first factor is widened before multiplying, so the voxel count is computed in std::size_t.
LabelVolume::LabelVolume(const tarvic::testing::MaskSpec & grid)
  : m_Grid(grid)
  , m_Voxels(std::size_t(grid.size[0]) * grid.size[1] * grid.size[2], 0)
{
}

// Gives the shape this volume's grid, then sets every voxel whose centre lies inside it. The shape
// is taken by value because its grid fields are overwritten. A later call replaces earlier labels
// where shapes overlap, and the returned reference lets calls be chained.
LabelVolume & LabelVolume::Paint(tarvic::testing::MaskSpec object, unsigned short value)
{
  object.size = m_Grid.size;
  object.spacing = m_Grid.spacing;
  object.origin = m_Grid.origin;
  object.direction = m_Grid.direction;
  for (unsigned k = 0; k < m_Grid.size[2]; ++k)
    for (unsigned j = 0; j < m_Grid.size[1]; ++j)
      for (unsigned i = 0; i < m_Grid.size[0]; ++i)
      {
        if (object.Inside(m_Grid.VoxelCentre(i, j, k)))
        {
          m_Voxels[Offset(i, j, k)] = value;
        }
      }
  return *this;
}

LabelImageType::Pointer LabelVolume::ToImage() const
{
  const auto image = tarvic::testing::MakeImageOnGrid<LabelImageType>(m_Grid);
  // A plain byte copy, which needs LabelImageType to have unsigned short pixels and m_Voxels to be
  // in ITK's buffer order, with x running fastest.
  std::memcpy(image->GetBufferPointer(), m_Voxels.data(), m_Voxels.size() * sizeof(unsigned short));
  return image;
}

// Encodes one label as runs along x, each with its row number, first x and the x just past its
// end. Rows are counted through all slices. For label 5, row 2 holding 0 0 5 5 5 0 5 gives {2, 2,
// 5} and {2, 6, 7}.
LabelVoxels LabelVolume::Voxels(unsigned short label) const
{
  LabelVoxels voxels;
  voxels.grid = ToImage().GetPointer();
  const std::size_t nx = m_Grid.size[0];
  for (std::size_t row = 0; row * nx < m_Voxels.size(); ++row)
  {
    const unsigned short * values = m_Voxels.data() + row * nx;
    for (std::size_t x = 0; x < nx; ++x)
    {
      if (values[x] != label)
      {
        continue;
      }
      std::size_t end = x;
      while (end < nx && values[end] == label)
      {
        ++end;
      }
      voxels.runs.push_back({ row, x, end });
      // The loop's own increment then steps past `end`, which is either beyond the row or already
      // known not to hold the label.
      x = end;
    }
  }
  return voxels;
}

void LabelVolume::Write(const std::filesystem::path & path, tarvic::testing::MaskPixel pixel) const
{
  const auto image = ToImage();
  switch (pixel)
  {
    case tarvic::testing::MaskPixel::UnsignedChar:
      return WriteAs<unsigned char>(image, path);
    case tarvic::testing::MaskPixel::UnsignedShort:
      return WriteAs<unsigned short>(image, path);
    case tarvic::testing::MaskPixel::Float:
      return WriteAs<float>(image, path);
  }
}

// Both volumes must share one grid, since voxels are compared index by index and the first grid's
// voxel volume serves for both. At least one volume must hold the label, or Dice is 0 / 0. Counts
// of 4 and 6 with 3 in common give 6 / 10 = 0.6.
ReferenceMeasures ComputeReference(const LabelVolume & volume1, const LabelVolume & volume2, unsigned short label)
{
  const VoxelSet set1 = Collect(volume1, volume2, label);
  const VoxelSet set2 = Collect(volume2, volume1, label);
  const auto & grid = volume1.Grid();

  ReferenceMeasures reference;
  reference.count1 = set1.all.size();
  reference.count2 = set2.all.size();
  reference.volume1 = double(reference.count1) * grid.VoxelVolume();
  reference.volume2 = double(reference.count2) * grid.VoxelVolume();
  std::size_t common = 0;
  for (unsigned k = 0; k < grid.size[2]; ++k)
    for (unsigned j = 0; j < grid.size[1]; ++j)
      for (unsigned i = 0; i < grid.size[0]; ++i)
      {
        common += (volume1.Holds(i, j, k, label) && volume2.Holds(i, j, k, label)) ? 1 : 0;
      }
  reference.dice = 2.0 * double(common) / double(reference.count1 + reference.count2);
  // The directed distances differ: if set1 lies wholly within a larger set2, the first is 0 and
  // only the second shows the excess.
  reference.hausdorffDistance = std::max(DirectedHausdorff(set1, set2), DirectedHausdorff(set2, set1));
  reference.meanContourDistance = std::max(DirectedContourMean(set1, set2), DirectedContourMean(set2, set1));
  return reference;
}

// Both images go through the same threshold first, because the filters compare masks and other
// labels in a map must not count.
OverlapMeasures MeasureWithItkFilters(const LabelImageType * image1, const LabelImageType * image2, unsigned short label)
{
  const auto mask1 = WholeGridMask(image1, label);
  const auto mask2 = WholeGridMask(image2, label);
  OverlapMeasures measures;

  auto similarity = itk::SimilarityIndexImageFilter<MaskImageType, MaskImageType>::New();
  similarity->SetInput1(mask1);
  similarity->SetInput2(mask2);
  similarity->Update();
  measures.dice = similarity->GetSimilarityIndex();

  measures.volume1 = ItkVolume(mask1);
  measures.volume2 = ItkVolume(mask2);

  auto contour = itk::ContourMeanDistanceImageFilter<MaskImageType, MaskImageType>::New();
  contour->SetInput1(mask1);
  contour->SetInput2(mask2);
  contour->Update();
  measures.meanContourDistance = contour->GetMeanDistance();

  auto hausdorff = itk::HausdorffDistanceImageFilter<MaskImageType, MaskImageType>::New();
  hausdorff->SetInput1(mask1);
  hausdorff->SetInput2(mask2);
  hausdorff->Update();
  measures.hausdorffDistance = hausdorff->GetHausdorffDistance();
  return measures;
}

// Volumes and Dice must match to the last bit. The distance tolerance is relative above 1 and
// absolute below it: 20 allows 2e-11, while 0.3 allows 1e-12.
void ExpectSameMeasures(const OverlapMeasures & actual, const OverlapMeasures & expected)
{
  EXPECT_EQ(actual.volume1, expected.volume1);
  EXPECT_EQ(actual.volume2, expected.volume2);
  EXPECT_EQ(actual.dice, expected.dice);
  EXPECT_NEAR(actual.meanContourDistance, expected.meanContourDistance, 1e-12 * std::max(1.0, expected.meanContourDistance));
  EXPECT_NEAR(actual.hausdorffDistance, expected.hausdorffDistance, 1e-12 * std::max(1.0, expected.hausdorffDistance));
}

} // namespace dicemeter::testing
