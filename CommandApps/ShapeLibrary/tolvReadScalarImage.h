#ifndef tolvReadScalarImage_h
#define tolvReadScalarImage_h

#include <itkImage.h>

#include <functional>
#include <string>

namespace tolv
{

/** Reads a 3-D image of one value per voxel, of any scalar pixel type (8 to 64 bits, integer or
 *  real) in any format ITK reads, onto its own grid, and turns every stored value (given as a
 *  double, which holds every value up to 53 bits exactly) into a pixel of `image` with `convert`.
 *  Returns false and fills `reason` (without the file name) when the file does not exist, no
 *  reader recognises it, it holds more than one value per voxel, or reading fails. Built for
 *  8-bit and 16-bit images. */
template <typename TImage>
bool ReadScalarImage(const std::string & fileName,
                     const std::function<typename TImage::PixelType(double)> & convert,
                     typename TImage::Pointer & image, std::string & reason);

/** A stored value as a pixel of type TPixel the way a cast converts it (real values are truncated
 *  toward zero), except that values outside the pixel type's range, and NaN, become 0, so that no
 *  value wraps around onto another. */
template <typename TPixel>
TPixel ConvertToPixel(double value);

} // namespace tolv

#endif
