/*
 * Takes a population of binary masks through one chain: check the settings and output names,
 * measure volumes, scale each mask to the mean volume, run the alignment rounds, and turn the last
 * template into a smoothed surface. Two pieces of state pass from step to step: the list of each
 * subject's current file, and the template, an image together with its file name. Each step needs
 * what the one before it left there, so the order is fixed. Failures come back as false, and
 * exceptions are caught at the public entry point, which also removes what a failed run created.
 */
#include "AverageBinaryMasks.h"
#include "MaskAveragerAlignmentRound.h"
#include "MaskAveragerMaskFiles.h"
#include "MaskAveragerNormalizeVolumes.h"
#include "MaskAveragerOutputNames.h"
#include "MaskAveragerRigidAlign.h"
#include "MaskAveragerSmoothSurface.h"

#include "tolvCreatedOutputs.h"
#include "tolvMeshFiles.h"
#include "tolvOneLine.h"

#include <vtkPolyData.h>

#include <boost/log/attributes/named_scope.hpp>
#include <boost/log/trivial.hpp>

#include <limits>
#include <numeric>

namespace tolv
{
namespace
{

// Returns false after logging, so a caller can report and give up in one expression.
bool Fail(const std::string & message)
{
  BOOST_LOG_TRIVIAL(error) << message;
  return false;
}

/** Settings outside the ranges the average works with are refused before any file is read. */
template <typename TImage>
bool CheckSettings(const std::vector<std::string> & masks, const std::vector<std::string> & ids, int binaryValue,
                   const AverageMaskParams & params, std::string & reason)
{
  // For 8-bit masks the limit is 255. It is held as an int so that it compares with the int
  // settings without wrapping.
  const int largestValue = std::numeric_limits<typename TImage::PixelType>::max();
  const std::string range = "from 1 to " + std::to_string(largestValue);
  if (masks.empty())
  {
    reason = "there are no masks to average";
  }
  else if (masks.size() != ids.size())
  {
    reason = "there are " + std::to_string(masks.size()) + " masks but " + std::to_string(ids.size()) + " identifiers";
  }
  else if (binaryValue < 1 || binaryValue > largestValue)
  {
    reason = "the binary value " + std::to_string(binaryValue) + " lies outside the mask values " + range;
  }
  else if (params.InsideValue < 1 || params.InsideValue > largestValue)
  {
    reason = "the inside value " + std::to_string(params.InsideValue) + " lies outside the mask values " + range;
  }
  else if (params.NumberOfRounds < 0 || params.NumberOfLandmarks < 1 || params.NumberOfIterations < 0)
  {
    reason = "the rounds (" + std::to_string(params.NumberOfRounds) + "), landmarks (" +
             std::to_string(params.NumberOfLandmarks) + ") and iterations (" + std::to_string(params.NumberOfIterations) +
             ") of the average must be at least 0, 1 and 0";
  }
  // An empty reason is the sign of success, so the caller has to pass in an empty string.
  return reason.empty();
}

/** The last template, anti-aliased, thresholded back into a mask of the binary value, turned into
 *  a surface and smoothed. */
template <typename TImage>
bool WriteSmoothAverageSurface(const TImage * average, unsigned binaryValue, const maskaverager::OutputNames & names)
{
  std::string message;
  const auto levelSet = maskaverager::AntiAliasMask(average);
  if (!maskaverager::WriteImage(levelSet.GetPointer(), names.AntiAliasingImage(), message))
  {
    return Fail(message);
  }
  // The template holds the inside value, but the mask rebuilt here holds the binary value, which
  // is therefore the value the surface is extracted at. The cast loses nothing, because
  // CheckSettings has limited the value to the pixel range.
  const auto mask = maskaverager::LevelSetToMask<TImage>(levelSet, static_cast<typename TImage::PixelType>(binaryValue));
  const auto surface = maskaverager::BoundarySurface(mask.GetPointer(), binaryValue, names.AntiAliasingImage(), message);
  if (!surface)
  {
    return Fail(message);
  }
  const auto smooth = maskaverager::SmoothSurface(surface);
  // Fail runs only when the write returned false, and its own false then becomes the result.
  return WriteLegacyVTKFile(smooth, names.SmoothAverageSurface(), LegacyVTKEncoding::Binary, message) || Fail(message);
}

template <typename TImage>
bool Average(const std::vector<std::string> & masks, const std::vector<std::string> & ids, unsigned binaryValue,
             const maskaverager::OutputNames & names, const AverageMaskParams & params, std::vector<std::string> & outputs)
{
  BOOST_LOG_TRIVIAL(info) << "Compute average volume across subjects";
  std::vector<double> volumes;
  std::vector<itk::Size<3>> croppedSizes;
  if (!maskaverager::MeasureVolumes<TImage>(masks, binaryValue, volumes, croppedSizes))
  {
    return false;
  }
  // The start value 0.0 keeps the sum in double; an integer 0 would truncate at every addition.
  // Volumes of 800, 1000 and 1200 give a mean of 1000.
  const double meanVolume = std::accumulate(volumes.begin(), volumes.end(), 0.0) / static_cast<double>(volumes.size());
  // Runs ahead of the scaling, so a refusal here comes before any scaled mask is made.
  if (!maskaverager::CheckScaledSizes(masks, volumes, croppedSizes, meanVolume))
  {
    return false;
  }

  BOOST_LOG_TRIVIAL(info) << "Scale and crop individual binary masks";
  maskaverager::AlignmentTemplate<TImage> alignmentTemplate;
  if (!maskaverager::ScaleAndCropMasks<TImage>(masks, volumes, meanVolume, binaryValue,
                                               static_cast<unsigned>(params.InsideValue), names, ids, outputs,
                                               alignmentTemplate.image))
  {
    return false;
  }

  BOOST_LOG_TRIVIAL(info) << "Run generalized procrustes and generate mean image";
  // The template's image and file name must describe the same mask; the first subject's file goes
  // with the image filled in above.
  alignmentTemplate.fileName = outputs.front();
  // A round reads the files named in outputs and replaces both them and the template, so rounds
  // cannot be reordered or run side by side. With 0 rounds the surface is made from the first
  // subject's scaled mask.
  for (int round = 0; round < params.NumberOfRounds; ++round)
  {
    if (!maskaverager::RunAlignmentRound(round, params, names, ids, outputs, alignmentTemplate))
    {
      return false;
    }
  }

  BOOST_LOG_TRIVIAL(info) << "Generate smooth surface from average image";
  return WriteSmoothAverageSurface(alignmentTemplate.image.GetPointer(), binaryValue, names);
}

} // namespace

template <typename TImage>
bool PerformAverageBinaryMasks(const std::vector<std::string> & masks, const std::vector<std::string> & ids, int binaryValue,
                               std::string prefix, const AverageMaskParams & params, std::vector<std::string> & outputs,
                               std::string /*averageSurfaceName*/)
{
  BOOST_LOG_FUNCTION();
  // Emptied before any check, so a refused call leaves no names from an earlier one.
  outputs.clear();
  if (prefix.empty())
  {
    BOOST_LOG_TRIVIAL(warning) << "Prefix is necessary";
    return false;
  }
  std::string reason;
  if (!CheckSettings<TImage>(masks, ids, binaryValue, params, reason))
  {
    return Fail(reason);
  }
  // Built only after the settings have passed, since the names depend on the number of rounds and
  // on the identifiers.
  const maskaverager::OutputNames names(prefix, ids, params.NumberOfRounds);
  if (!maskaverager::CheckOutputs(names, ids, masks, reason))
  {
    return Fail(reason);
  }
  // Every output of the average, so that a failed one leaves none it wrote.
  CreatedOutputs created;
  // Has to come before the first write: later on, files that were already there could not be told
  // from those of this run.
  created.Watch(names.All());
  bool averaged = false;
  try
  {
    // The cast to unsigned relies on CheckSettings having refused values below 1, which would
    // otherwise wrap to huge numbers.
    averaged = Average<TImage>(masks, ids, static_cast<unsigned>(binaryValue), names, params, outputs);
  }
  catch (const itk::ExceptionObject & e)
  {
    // The ITK exception type derives from std::exception, so its handler must stand first. In both
    // handlers averaged stays false, which leads to the removal below.
    Fail("building the average failed: " + OneLine(e.GetDescription()));
  }
  catch (const std::exception & e)
  {
    Fail(std::string("building the average failed: ") + e.what());
  }
  if (!averaged)
  {
    RemoveOutputsOfFailedRun(created);
  }
  return averaged;
}

// The template is defined in this source file, so callers can link only against the pixel types
// instantiated here; another type needs its own line.
template bool PerformAverageBinaryMasks<maskaverager::MaskImageType>(const std::vector<std::string> &,
                                                                     const std::vector<std::string> &, int, std::string,
                                                                     const AverageMaskParams &, std::vector<std::string> &,
                                                                     std::string);

} // namespace tolv
