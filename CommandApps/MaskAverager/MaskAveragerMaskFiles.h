#ifndef MaskAveragerMaskFiles_h
#define MaskAveragerMaskFiles_h

#include "tolvOneLine.h"

#include <itkImage.h>

#include <string>

namespace maskaverager
{

/** The 8-bit masks of the average. */
using MaskImageType = itk::Image<unsigned char, 3>;
/** The anti-aliased level set of the average. */
using LevelSetImageType = itk::Image<float, 3>;

using tolv::Quoted;

/** Reads a mask of any scalar pixel type (8 to 64 bits, integer or real) in any format ITK reads,
 *  keeping its grid: the voxels that hold exactly `objectValue` keep that value and every other
 *  voxel becomes 0, so a value of a wider type never wraps onto the object value. Returns false
 *  and fills `message` (naming the file) when the file cannot be read, is cut short, holds more
 *  than one value per voxel, is no 3-D image with at least two voxels along every axis, or has a
 *  voxel spacing no scan has (tolv::OpenImageFile). */
template <typename TImage>
bool ReadObjectMask(const std::string & fileName, unsigned objectValue, typename TImage::Pointer & mask,
                    std::string & message);

/** Writes an image (".nii.gz" gives compressed NIfTI) under a temporary name beside the target and
 *  renames it when complete, so a failed write leaves no partial file. Returns false and fills
 *  `message` (naming the file) on failure. Built for the mask and level-set images. */
template <typename TImage>
bool WriteImage(const TImage * image, const std::string & fileName, std::string & message);

} // namespace maskaverager

#endif
