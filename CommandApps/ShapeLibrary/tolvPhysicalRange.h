#ifndef tolvPhysicalRange_h
#define tolvPhysicalRange_h

namespace tolv
{

/** The voxel spacings, in millimetres, of the images the programs take: from a tenth of a
 *  micrometre (micro-CT scans at a micrometre, synchrotron ones at a few tenths) to ten
 *  centimetres (ten times the coarsest slices of a clinical scan). ShapeFitter's options in
 *  millimetres (--sample, --range) reach over the same scales. A spacing outside them is a header
 *  written wrong (1e-30, 1e30), not a scan, and every measure of such an image (volumes,
 *  distances, the fit's steps) would be off by as many orders of magnitude. */
constexpr double SmallestVoxelSpacing = 1e-4;
constexpr double LargestVoxelSpacing = 100.0;

/** The sizes, in millimetres, a surface of a real object spans (the diagonal of its bounding box):
 *  from one voxel of the finest scan to a kilometre. */
constexpr double SmallestSurfaceSize = SmallestVoxelSpacing;
constexpr double LargestSurfaceSize = 1e6;

/** The finest voxels, in millimetres, that the programs' lengths in millimetres (ShapeFitter's
 *  search steps, the alignments' settling distances) are made for. On finer voxels (micro-CT) such
 *  a length would span many voxels, so there it follows the voxels: it is, in voxels, what it is
 *  at this size. */
constexpr double FinestClinicalVoxel = 0.5;

} // namespace tolv

#endif
