#ifndef DiceMeterContour_h
#define DiceMeterContour_h

#include "DiceMeterDistanceTransform.h"

#include <vector>

namespace dicemeter
{

/** The contour of a mask held in `box` (non-zero inside): 1 for every voxel of the mask that has a
 *  voxel outside the mask among its 26 neighbours in the box, 0 for every other voxel. Neighbours
 *  beyond the box do not count, so a mask that fills the box has no contour. */
std::vector<unsigned char> FindContour(const VoxelBox & box, const unsigned char * mask);

} // namespace dicemeter

#endif
