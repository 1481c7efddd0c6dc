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
RegionType MeasuringRegion(const RegionType & labelRegion1, const RegionType & labelRegion2, const RegionType & whole);

/** Dice coefficient, volumes, mean contour distance and Hausdorff distance of two masks on one
 *  region of one grid, each holding at least one voxel and some background. Distances run between
 *  voxel centres in physical units (the masks' spacing); the Hausdorff distance is the larger of
 *  the two largest distances from a voxel of one mask to the other mask, the mean contour
 *  distance the larger of the two mean distances from the contour of one (its voxels with a voxel
 *  outside it among their 26 neighbours) to the other mask (to its nearest voxel from outside it,
 *  to its contour from inside). The figures of ITK's similarity index, contour mean distance and
 *  Hausdorff distance filters, computed on the masks' region only, without images of distances of
 *  the whole grid. */
OverlapMeasures MeasureOverlap(const MaskImageType * mask1, const MaskImageType * mask2);

} // namespace dicemeter

#endif
