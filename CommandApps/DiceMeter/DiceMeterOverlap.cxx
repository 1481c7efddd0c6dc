#include "DiceMeterOverlap.h"

#include "DiceMeterContour.h"
#include "DiceMeterDistanceTransform.h"

#include <algorithm>
#include <cmath>

namespace dicemeter
{
namespace
{

/** Sums reals with the rounding error of each addition carried along (Neumaier), so that the sum
 *  does not depend on how many there are. */
class CompensatedSum
{
public:
  void Add(double value)
  {
    const double sum = m_Sum + value;
    m_Error += std::abs(m_Sum) >= std::abs(value) ? (m_Sum - sum) + value : (value - sum) + m_Sum;
    m_Sum = sum;
  }
  double Value() const { return m_Sum + m_Error; }

private:
  double m_Sum = 0;
  double m_Error = 0;
};

/** From one mask to the other: the largest distance of a voxel of the first to the second (0 for
 *  voxels of both), and the mean over the first's contour of the distance to the second (to its
 *  nearest voxel from outside it, to its contour from inside). */
struct DirectedDistances
{
  double hausdorff = 0;
  double contourMean = 0;
};

/** `toContour` holds the squared distances to the other mask's contour, which outside that mask
 *  are the distances to the mask itself. */
DirectedDistances Directed(std::size_t voxels, const unsigned char * from, const unsigned char * fromContour,
                           const unsigned char * to, const std::vector<double> & toContour)
{
  double largestSquared = 0;
  CompensatedSum sum;
  std::size_t contourVoxels = 0;
  for (std::size_t n = 0; n < voxels; ++n)
  {
    if (!from[n])
    {
      continue;
    }
    if (!to[n])
    {
      largestSquared = std::max(largestSquared, toContour[n]);
    }
    if (fromContour[n])
    {
      sum.Add(std::sqrt(toContour[n]));
      ++contourVoxels;
    }
  }
  DirectedDistances distances;
  distances.hausdorff = std::sqrt(largestSquared);
  distances.contourMean = contourVoxels > 0 ? sum.Value() / static_cast<double>(contourVoxels) : 0.0;
  return distances;
}

} // namespace

RegionType MeasuringRegion(const RegionType & labelRegion1, const RegionType & labelRegion2, const RegionType & whole)
{
  RegionType region;
  for (unsigned d = 0; d < 3; ++d)
  {
    const auto margin = static_cast<itk::IndexValueType>(MeasuringMargin);
    const auto lower = std::max(std::min(labelRegion1.GetIndex(d), labelRegion2.GetIndex(d)) - margin, whole.GetIndex(d));
    const auto upper = std::min(std::max(labelRegion1.GetUpperIndex()[d], labelRegion2.GetUpperIndex()[d]) + margin,
                                whole.GetUpperIndex()[d]);
    region.SetIndex(d, lower);
    region.SetSize(d, static_cast<itk::SizeValueType>(upper - lower + 1));
  }
  return region;
}

OverlapMeasures MeasureOverlap(const MaskImageType * mask1, const MaskImageType * mask2)
{
  VoxelBox box;
  for (unsigned d = 0; d < 3; ++d)
  {
    box.size[d] = mask1->GetBufferedRegion().GetSize(d);
    box.spacing[d] = mask1->GetSpacing()[d];
  }
  const std::size_t voxels = box.Voxels();
  const unsigned char * in1 = mask1->GetBufferPointer();
  const unsigned char * in2 = mask2->GetBufferPointer();
  std::size_t count1 = 0;
  std::size_t count2 = 0;
  std::size_t common = 0;
  for (std::size_t n = 0; n < voxels; ++n)
  {
    const bool inside1 = in1[n] != 0;
    const bool inside2 = in2[n] != 0;
    count1 += inside1;
    count2 += inside2;
    common += inside1 && inside2;
  }

  OverlapMeasures measures;
  const auto & spacing = mask1->GetSpacing();
  measures.volume1 = static_cast<double>(count1) * spacing[0] * spacing[1] * spacing[2];
  measures.volume2 = static_cast<double>(count2) * spacing[0] * spacing[1] * spacing[2];
  measures.dice = 2.0 * static_cast<double>(common) / static_cast<double>(count1 + count2);

  const std::vector<unsigned char> contour1 = FindContour(box, in1);
  const std::vector<unsigned char> contour2 = FindContour(box, in2);
  std::vector<double> squared; // one buffer for both transforms
  SquaredDistancesToMarks(box, contour2.data(), in1, squared);
  const DirectedDistances from1 = Directed(voxels, in1, contour1.data(), in2, squared);
  SquaredDistancesToMarks(box, contour1.data(), in2, squared);
  const DirectedDistances from2 = Directed(voxels, in2, contour2.data(), in1, squared);
  measures.hausdorffDistance = std::max(from1.hausdorff, from2.hausdorff);
  measures.meanContourDistance = std::max(from1.contourMean, from2.contourMean);
  return measures;
}

} // namespace dicemeter
