/*
 * Brings a population of masks to one common volume in two passes over the files. The first pass
 * measures each object's volume and the size of its cropped grid; with the mean volume, which the
 * caller supplies, the grid sizes can be checked before the second pass crops, scales and writes.
 * Entry n of each vector belongs to subject n, so the volumes and sizes must come from the same
 * mask list in the same order. Full images are held one at a time, which is why the second pass
 * reads the masks again.
 */
#include "MaskAveragerNormalizeVolumes.h"
#include "MaskAveragerCropAndScale.h"
#include "MaskAveragerMaskFiles.h"

#include "tolvComputeVolume.h"

#include <boost/log/trivial.hpp>

#include <cmath>

namespace maskaverager
{

template <typename TImage>
bool MeasureVolumes(const std::vector<std::string> & masks, unsigned binaryValue, std::vector<double> & volumes,
                    std::vector<itk::Size<3>> & croppedSizes)
{
  using PixelType = typename TImage::PixelType;
  const auto value = static_cast<PixelType>(binaryValue);
  volumes.clear();
  croppedSizes.clear();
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
    // A zero volume has no factor that could bring it to the mean. The negated test also refuses a
    // volume that is not a number, which `volume <= 0` would let through.
    if (!(volume > 0))
    {
      BOOST_LOG_TRIVIAL(error) << "the mask " << Quoted(path) << " holds no voxel of the binary value " << binaryValue;
      return false;
    }
    volumes.push_back(volume);
    croppedSizes.push_back(BoundingBoxOfValue(mask.GetPointer(), value, CropMargin).GetSize());
  }
  return true;
}

bool CheckScaledSizes(const std::vector<std::string> & masks, const std::vector<double> & volumes,
                      const std::vector<itk::Size<3>> & croppedSizes, double meanVolume)
{
  for (std::size_t subject = 0; subject < masks.size(); ++subject)
  {
    // Volume grows with the cube of the factor: a volume of 1000 against a mean of 8000 gives a
    // factor of 2. A cropped grid of 300 voxels along each side then grows to about 600, or 216
    // million voxels, which is above the limit of 134,217,728.
    const double factor = VolumeScaleFactor(volumes[subject], meanVolume);
    const itk::Size<3> grid = ScaledGridSize(croppedSizes[subject], factor);
    // Multiplied as doubles, because a product of three very large integer sizes could wrap around
    // and pass the check.
    const double voxels = static_cast<double>(grid[0]) * static_cast<double>(grid[1]) * static_cast<double>(grid[2]);
    if (voxels > static_cast<double>(LargestScaledGrid))
    {
      BOOST_LOG_TRIVIAL(error) << "the mask " << Quoted(masks[subject]) << " (volume " << volumes[subject]
                               << ") would be scaled by " << factor << " along each axis to the population's mean volume ("
                               << meanVolume << "), onto a grid of " << grid[0] << " x " << grid[1] << " x " << grid[2]
                               << " voxels, more than the " << LargestScaledGrid
                               << " a mask is scaled onto; is it the mask of the same structure as the others?";
      return false;
    }
  }
  return true;
}

template <typename TImage>
bool ScaleAndCropMasks(const std::vector<std::string> & masks, const std::vector<double> & volumes, double meanVolume,
                       unsigned binaryValue, unsigned insideValue, const OutputNames & names,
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
    // The full image is released before the scaling, which needs memory for its own images on the
    // grown grid.
    mask = nullptr;
    const auto & spacing = cropped->GetSpacing();
    // The mean volume becomes a voxel count for this subject's own spacing: a mean of 1000 with
    // voxels of 0.5 x 0.5 x 2 gives 1000 / 0.5 = 2000 voxels. Subjects with different spacings
    // therefore get different counts for the same volume.
    const auto voxelCount = static_cast<std::size_t>(std::llround(meanVolume / (spacing[0] * spacing[1] * spacing[2])));
    const auto scaled = ScaleToVolume(cropped.GetPointer(), VolumeScaleFactor(volumes[subject], meanVolume), voxelCount,
                                      inside);

    const std::string name = names.Cropped(subject);
    // Recorded before the write, so `outputs` also holds the name of a file whose writing failed.
    outputs.push_back(name);
    if (!WriteImage(scaled.GetPointer(), name, message))
    {
      BOOST_LOG_TRIVIAL(error) << message;
      BOOST_LOG_TRIVIAL(error) << "Failed to save the cropped image: " << ids[subject];
      return false;
    }
    if (subject == 0)
    {
      // Only the smart pointer is assigned, so this image outlives the loop without its voxels
      // being copied.
      firstMask = scaled;
    }
  }
  return true;
}

template bool MeasureVolumes<MaskImageType>(const std::vector<std::string> &, unsigned, std::vector<double> &,
                                            std::vector<itk::Size<3>> &);
template bool ScaleAndCropMasks<MaskImageType>(const std::vector<std::string> &, const std::vector<double> &, double,
                                               unsigned, unsigned, const OutputNames &, const std::vector<std::string> &,
                                               std::vector<std::string> &, MaskImageType::Pointer &);

} // namespace maskaverager
