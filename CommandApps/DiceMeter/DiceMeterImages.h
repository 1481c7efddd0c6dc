#ifndef DiceMeterImages_h
#define DiceMeterImages_h

#include <itkImage.h>

#include <string>

namespace dicemeter
{

/** Label images are read 16 bits wide, so every label from 0 to 65535 keeps its own value. */
using LabelImageType = itk::Image<unsigned short, 3>;
/** One label as a binary mask: 1 inside, 0 outside. */
using MaskImageType = itk::Image<unsigned char, 3>;

constexpr int LargestLabel = 65535;

/** The description of an ITK exception on one line, for a message on standard error. */
std::string OneLineDescription(const itk::ExceptionObject & exception);

/** Reads the label image `fileName` (a 3-D image of any scalar pixel type) into `image`, keeping
 *  the voxels of `label` as the file stores them (1.5 and 65537 are not label 1) and turning every
 *  other voxel into another label. Returns 0 on success, 1 on failure with `message` saying why
 *  (a file cut short, damaged or of the wrong shape included). */
int ReadImage(const std::string & fileName, unsigned short label, LabelImageType::Pointer & image,
              std::string & message);

/** Empty when the two images lie on one voxel grid (size, spacing, origin and direction within
 *  the tolerances ITK's filters apply); otherwise which of these differs. */
std::string DescribeGridMismatch(const LabelImageType * image1, const LabelImageType * image2);

/** The smallest region holding every voxel of `label`; an empty region when there is none. */
LabelImageType::RegionType FindLabelRegion(const LabelImageType * image, unsigned short label);

/** The voxels of `label` inside `region` as a binary mask on that region (its index starts at 0,
 *  its origin lies on the region's first voxel). Throws ITK's exceptions. */
MaskImageType::Pointer ExtractLabel(const LabelImageType * image, unsigned short label,
                                    const LabelImageType::RegionType & region);

/** A mask extracted on `maskRegion` of `grid`, widened to the larger `region` of the same grid
 *  with 0 around it; laid out as `ExtractLabel` lays out its masks. */
MaskImageType::Pointer WidenMask(const MaskImageType * mask, const LabelImageType::RegionType & maskRegion,
                                 const LabelImageType::RegionType & region, const LabelImageType * grid);

} // namespace dicemeter

#endif
