#ifndef MaskAveragerNormalizeVolumes_h
#define MaskAveragerNormalizeVolumes_h

#include "MaskAveragerOutputNames.h"

#include <itkSize.h>

#include <string>
#include <vector>

namespace maskaverager
{

/** Reads every mask and measures the volume of its voxels of `binaryValue` (each volume is also
 *  printed as a "Result: Volume = " line) and the size of the grid it is cropped to (its object
 *  with CropMargin voxels around it). Returns false, with the reason logged, when a mask cannot be
 *  read or holds no voxel of the value. */
template <typename TImage>
bool MeasureVolumes(const std::vector<std::string> & masks, unsigned binaryValue, std::vector<double> & volumes,
                    std::vector<itk::Size<3>> & croppedSizes);

/** Refuses, before anything is written, a mask that would be scaled to `meanVolume` onto a grid of
 *  more than LargestScaledGrid voxels, naming the mask, its volume, the factor and the grid.
 *  Returns false with the reason logged. */
bool CheckScaledSizes(const std::vector<std::string> & masks, const std::vector<double> & volumes,
                      const std::vector<itk::Size<3>> & croppedSizes, double meanVolume);

/** Reads every mask again, crops it to its object with a margin of background, scales it so that
 *  its volume becomes `meanVolume` and writes it with `insideValue` inside as the subject's
 *  cropped file, which is appended to `outputs`. The first subject's scaled mask is handed back
 *  as `firstMask`. Returns false, with the reason logged, on the first failure. */
template <typename TImage>
bool ScaleAndCropMasks(const std::vector<std::string> & masks, const std::vector<double> & volumes, double meanVolume,
                       unsigned binaryValue, unsigned insideValue, const OutputNames & names,
                       const std::vector<std::string> & ids, std::vector<std::string> & outputs,
                       typename TImage::Pointer & firstMask);

} // namespace maskaverager

#endif
