#ifndef DiceMeterOverlap_h
#define DiceMeterOverlap_h

#include "DiceMeterImages.h"

namespace dicemeter
{

/** The measures of one label in two images; volumes and distances in physical units. */
struct OverlapMeasures
{
  double volume1 = 0;
  double volume2 = 0;
  double dice = 0;
  double meanContourDistance = 0;
  double hausdorffDistance = 0;
};

/** Background voxels kept around the labels when the masks are cut out of their images. One is
 *  enough for every measure (contours look at the 26 neighbours of a voxel); two leave room. */
constexpr itk::SizeValueType MeasuringMargin = 2;

/** The region that holds both label regions, widened by `MeasuringMargin` voxels on every side and
 *  kept inside `whole`. Distances and contours of masks cut to it equal those on the whole grid. */
LabelImageType::RegionType MeasuringRegion(const LabelImageType::RegionType & labelRegion1,
                                           const LabelImageType::RegionType & labelRegion2,
                                           const LabelImageType::RegionType & whole);

/** Dice coefficient, volumes, mean contour distance and Hausdorff distance of two masks on one
 *  grid, each holding at least one voxel. Throws ITK's exceptions. */
OverlapMeasures MeasureOverlap(const MaskImageType * mask1, const MaskImageType * mask2);

} // namespace dicemeter

#endif
