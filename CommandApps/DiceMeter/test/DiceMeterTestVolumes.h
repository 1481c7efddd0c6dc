#ifndef DiceMeterTestVolumes_h
#define DiceMeterTestVolumes_h

#include "DiceMeterImages.h"
#include "DiceMeterOverlap.h"
#include "tarvicMaskFixture.h"

#include <filesystem>
#include <vector>

namespace dicemeter::testing
{

/** Label images in memory are held 16 bits wide, so every label keeps its own value. */
using LabelImageType = itk::Image<unsigned short, 3>;

/** A label image held in memory on the grid of a mask fixture, painted object by object. */
class LabelVolume
{
public:
  explicit LabelVolume(const tarvic::testing::MaskSpec & grid);

  /** Sets every voxel whose centre lies in `object` (its shape, centre, radii, axes) to `value`. */
  LabelVolume & Paint(tarvic::testing::MaskSpec object, unsigned short value);

  const tarvic::testing::MaskSpec & Grid() const { return m_Grid; }
  unsigned short At(unsigned i, unsigned j, unsigned k) const { return m_Voxels[Offset(i, j, k)]; }
  bool Holds(unsigned i, unsigned j, unsigned k, unsigned short label) const { return At(i, j, k) == label; }

  LabelImageType::Pointer ToImage() const;
  /** The voxels of `label` as runs along x with the grid, as ReadImage gives them from a file. */
  LabelVoxels Voxels(unsigned short label) const;
  /** Writes the image with ITK in the given pixel type; the format follows the extension. */
  void Write(const std::filesystem::path & path,
             tarvic::testing::MaskPixel pixel = tarvic::testing::MaskPixel::UnsignedShort) const;

private:
  std::size_t Offset(unsigned i, unsigned j, unsigned k) const
  {
    return (static_cast<std::size_t>(k) * m_Grid.size[1] + j) * m_Grid.size[0] + i;
  }

  tarvic::testing::MaskSpec m_Grid;
  std::vector<unsigned short> m_Voxels;
};

/** The measures of one label worked out voxel by voxel from their definitions, without ITK. */
struct ReferenceMeasures
{
  std::size_t count1 = 0;
  std::size_t count2 = 0;
  double volume1 = 0;
  double volume2 = 0;
  double dice = 0;
  double hausdorffDistance = 0;
  double meanContourDistance = 0;
};

/** Both volumes on one grid. Distances run between voxel centres in physical space; the contour of
 *  a label is its voxels with a voxel of another value among their 26 neighbours inside the grid. */
ReferenceMeasures ComputeReference(const LabelVolume & volume1, const LabelVolume & volume2, unsigned short label);

/** The measures of ITK's similarity index, contour mean distance and Hausdorff distance filters on
 *  masks of the label over the whole grid: the figures DiceMeter has always printed. */
OverlapMeasures MeasureWithItkFilters(const LabelImageType * image1, const LabelImageType * image2, unsigned short label);

/** Counts and volumes exactly equal, distances equal but for rounding (sums run in another order). */
void ExpectSameMeasures(const OverlapMeasures & actual, const OverlapMeasures & expected);

} // namespace dicemeter::testing

#endif
