#ifndef AverageBinaryMasks_h
#define AverageBinaryMasks_h

#include "AverageMaskParams.h"

#include <string>
#include <vector>

namespace tolv
{

/** Builds the average shape of a population of binary masks and its smoothed surface.
 *
 *  Every mask (the voxels equal to `binaryValue`) is cropped to its object with a margin, scaled so
 *  that its volume becomes the population's mean volume, and written as prefix + id +
 *  "_Cropped.nii.gz". The first of them is the first template. In each of
 *  `params.NumberOfRounds` rounds every subject's current mask is rigidly aligned to the template
 *  by iterative closest point on the two boundary surfaces, resampled onto the template's grid
 *  (prefix + id + "_Iter<k>_AlignedMask.nii.gz"), and the voxel-wise mean of the aligned masks,
 *  thresholded at half the inside value, becomes the next template (prefix + "_Iter<k>_AverageImage.nii.gz").
 *  The last template is anti-aliased (prefix + "AntiAliasingImage.nii.gz") and turned into a
 *  smoothed surface, prefix + "SmoothAverageSurface.vtk".
 *
 *  `masks` and `ids` hold one entry per subject; `outputs` ends up holding each subject's current
 *  file (the last round's aligned masks after a complete run). `averageSurfaceName` is accepted
 *  for callers that pass it; the surface always goes to prefix + "SmoothAverageSurface.vtk".
 *  Returns true when the surface was written; otherwise every reason has been logged with
 *  severity error (a missing prefix as a warning), and every output file the call created is
 *  removed again (files that existed before it are left in place).
 *  Built for 8-bit masks, `itk::Image<unsigned char, 3>`; the input files may hold any scalar
 *  pixel type. */
template <typename TImage>
bool PerformAverageBinaryMasks(const std::vector<std::string> & masks, const std::vector<std::string> & ids, int binaryValue,
                               std::string prefix, const AverageMaskParams & params, std::vector<std::string> & outputs,
                               std::string averageSurfaceName);

} // namespace tolv

#endif
