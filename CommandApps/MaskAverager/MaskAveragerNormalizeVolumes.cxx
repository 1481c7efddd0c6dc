#include "MaskAveragerNormalizeVolumes.h"
#include "MaskAveragerCropAndScale.h"
#include "MaskAveragerMaskFiles.h"

#include "tolvComputeVolume.h"

#include <boost/log/trivial.hpp>

#include <cmath>

namespace maskaverager
{

template <typename TImage>
bool MeasureVolumes(const std::vector<std::string> & masks, unsigned binaryValue, std::vector<double> & volumes)
{
  using PixelType = typename TImage::PixelType;
  const auto value = static_cast<PixelType>(binaryValue);
  volumes.clear();
  for (const auto & path : masks)
  {
    typename TImage::Pointer mask;
    std::string message;
    if (!ReadObjectMask<TImage>(path, binaryValue, mask, message))
    {
      BOOST_LOG_TRIVIAL(error) << message;
      return false;
    }
    double volume = 0;
    tolv::ComputeVolume(mask.GetPointer(), value, value, volume);
    if (!(volume > 0))
    {
      BOOST_LOG_TRIVIAL(error) << "the mask " << Quoted(path) << " holds no voxel of the binary value "
                               << binaryValue;
      return false;
    }
    volumes.push_back(volume);
  }
  return true;
}

template <typename TImage>
bool ScaleAndCropMasks(const std::vector<std::string> & masks, const std::vector<double> & volumes,
                       double meanVolume, unsigned binaryValue, unsigned insideValue, const OutputNames & names,
                       const std::vector<std::string> & ids, std::vector<std::string> & outputs,
                       typename TImage::Pointer & firstMask)
{
  using PixelType = typename TImage::PixelType;
  for (std::size_t subject = 0; subject < masks.size(); ++subject)
  {
    typename TImage::Pointer mask;
    std::string message;
    if (!ReadObjectMask<TImage>(masks[subject], binaryValue, mask, message))
    {
      BOOST_LOG_TRIVIAL(error) << message;
      return false;
    }
    const auto value = static_cast<PixelType>(binaryValue);
    const auto box = BoundingBoxOfValue(mask.GetPointer(), value, CropMargin);
    const auto inside = static_cast<PixelType>(insideValue);
    const auto cropped = CropImage(mask.GetPointer(), box, value, inside);
    mask = nullptr;
    const auto & spacing = cropped->GetSpacing();
    const auto voxelCount = static_cast<std::size_t>(std::llround(meanVolume / (spacing[0] * spacing[1] * spacing[2])));
    const auto scaled =
      ScaleToVolume(cropped.GetPointer(), VolumeScaleFactor(volumes[subject], meanVolume), voxelCount, inside);

    const std::string name = names.Cropped(subject);
    outputs.push_back(name);
    if (!WriteImage(scaled.GetPointer(), name, message))
    {
      BOOST_LOG_TRIVIAL(error) << message;
      BOOST_LOG_TRIVIAL(error) << "Failed to save the cropped image: " << ids[subject];
      return false;
    }
    if (subject == 0)
    {
      firstMask = scaled;
    }
  }
  return true;
}

template bool MeasureVolumes<MaskImageType>(const std::vector<std::string> &, unsigned, std::vector<double> &);
template bool ScaleAndCropMasks<MaskImageType>(const std::vector<std::string> &, const std::vector<double> &, double,
                                               unsigned, unsigned, const OutputNames &,
                                               const std::vector<std::string> &, std::vector<std::string> &,
                                               MaskImageType::Pointer &);

} // namespace maskaverager
