#ifndef DiceMeterDistanceTransform_h
#define DiceMeterDistanceTransform_h

#include <array>
#include <cstddef>
#include <vector>

namespace dicemeter
{

/** A box of voxels stored x fastest, then y, then z, with the physical size of a voxel. */
struct VoxelBox
{
  std::array<std::size_t, 3> size{};
  std::array<double, 3> spacing{ 1, 1, 1 };

  std::size_t Voxels() const { return size[0] * size[1] * size[2]; }
};

/** The squared Euclidean distance, in physical units, from the centre of every voxel of `box`
 *  that `wanted` marks (non-zero) to the centre of the nearest voxel that `marks` marks; infinite
 *  where nothing is marked (the values at other voxels are of no use). Exact up to the rounding of
 *  sums of squares: the separable transform that takes the lower envelope of parabolas along x,
 *  then y, then z (Felzenszwalb and Huttenlocher), work linear in the number of voxels and spread
 *  over the processor's cores for large boxes. `squared` is sized to the box (its memory kept from
 *  an earlier transform of a box of the same size). */
void SquaredDistancesToMarks(const VoxelBox & box, const unsigned char * marks, const unsigned char * wanted,
                             std::vector<double> & squared);

} // namespace dicemeter

#endif
