#ifndef ShapeFitterVoxelLengths_h
#define ShapeFitterVoxelLengths_h

#include "ShapeFitterInputs.h"
#include "ShapeFitterRun.h"
#include "tolvPhysicalRange.h"

#include <string>

namespace shapefitter
{

/** The finest voxels (mm) that the defaults of the options in millimetres are made for: --sample
 *  0.1, --range 10 and --thresholdAlpha 0.01 search a clinical scan's voxel in tenths, reach ten of
 *  them and settle at a hundredth of one. On finer voxels (micro-CT) they would step over the
 *  object and settle before the surface has moved, so there the defaults are scaled with the
 *  voxels: the fit is, in voxels, the one it is at this size. Coarser voxels keep the defaults. */
constexpr double FinestDefaultVoxel = tolv::FinestClinicalVoxel;

/** The factor by which the defaults of the options in millimetres follow the voxels of `mask`: its
 *  smallest spacing over FinestDefaultVoxel where that is finer, otherwise 1 (the documented
 *  defaults). */
double DefaultLengthScale(const MaskImageType * mask);

/** Sets each of --sample, --range and --thresholdAlpha that the command line left out to its
 *  default times DefaultLengthScale. Returns a line for the log naming the values taken; empty
 *  when every value stays as it was. */
std::string FollowVoxels(RunArguments & arguments, const MaskImageType * mask);

/** How far (as a factor either way) an option in millimetres may be from its default times
 *  DefaultLengthScale before LengthAdvice names it. */
constexpr double LengthMismatch = 2.0;

/** What to change where options in millimetres are made for other voxels than the mask's: each
 *  option more than LengthMismatch from its default times DefaultLengthScale, named with its
 *  length in voxels and the value to take ("the options in millimetres do not suit the mask's
 *  voxels of 0.001 mm (its smallest spacing): --thresholdAlpha 0.01 is 10 voxels, take 2e-05 (0.002
 *  times it) ..."). Empty when every one suits. */
std::string LengthAdvice(const RunArguments & arguments, const MaskImageType * mask);

} // namespace shapefitter

#endif
