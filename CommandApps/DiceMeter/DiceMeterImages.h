#ifndef DiceMeterImages_h
#define DiceMeterImages_h

#include "tolvValueRuns.h"

#include <itkImage.h>

#include <string>

namespace dicemeter
{

/** One label as a binary mask: 1 inside, 0 outside. */
using MaskImageType = itk::Image<unsigned char, 3>;
using RegionType = MaskImageType::RegionType;
/** The voxels of one label of an image, as runs along x, with the image's grid. */
using LabelVoxels = tolv::ValueRuns;

constexpr int LargestLabel = 65535;

/** The description of an ITK exception on one line, for a message on standard error. */
std::string OneLineDescription(const itk::ExceptionObject & exception);

/** Reads which voxels of the label image `fileName` (a 3-D image of any scalar pixel type) hold
 *  `label`, as the file stores it (1.5 and 65537 are not label 1), without holding the image.
 *  Returns 0 on success, 1 on failure with `message` saying why (a file cut short, damaged or of
 *  the wrong shape included). */
int ReadImage(const std::string & fileName, unsigned short label, LabelVoxels & voxels, std::string & message);

/** Empty when the two images lie on one voxel grid: the same size, spacings and origins within a
 *  thousandth of a voxel along every axis, direction cosines within a millionth. Otherwise which of
 *  these differs, with both values in the digits that tell them apart and by how much they differ
 *  in mm and in voxels. */
std::string DescribeGridMismatch(const itk::ImageBase<3> * image1, const itk::ImageBase<3> * image2);

/** The smallest region of the grid holding every voxel of the label; an empty region when there
 *  is none. */
RegionType FindLabelRegion(const LabelVoxels & voxels);

/** The label's voxels in `region` of its grid as a mask of their own (its index starts at 0, its
 *  origin lies on the region's first voxel). */
MaskImageType::Pointer ExtractLabel(const LabelVoxels & voxels, const RegionType & region);

} // namespace dicemeter

#endif
