#ifndef MaskAveragerAlignmentRound_h
#define MaskAveragerAlignmentRound_h

#include "AverageMaskParams.h"
#include "MaskAveragerOutputNames.h"

#include <string>
#include <vector>

namespace maskaverager
{

/** The template of the rounds: its image in memory and the file it was written to. */
template <typename TImage>
struct AlignmentTemplate
{
  typename TImage::Pointer image;
  std::string fileName;
};

/** Round `round` of the average: every subject's current mask (its file in `outputs`) is rigidly
 *  aligned to the template on their boundary surfaces, resampled onto the template's grid and
 *  written as the round's aligned mask, which becomes the subject's current file; the thresholded
 *  voxel-wise mean of the aligned masks becomes the template and is written as the round's average
 *  image. Returns false, with the reason logged, on the first failure. */
template <typename TImage>
bool RunAlignmentRound(int round, const tolv::AverageMaskParams & params, const OutputNames & names,
                       const std::vector<std::string> & ids, std::vector<std::string> & outputs,
                       AlignmentTemplate<TImage> & alignmentTemplate);

} // namespace maskaverager

#endif
