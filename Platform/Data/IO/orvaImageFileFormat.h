#ifndef orvaImageFileFormat_h
#define orvaImageFileFormat_h

#include "orvaPixelType.h"

#include <string>
#include <vector>

namespace orva
{

class Image;

/** An image file format the platform writes, with what a file of it holds: its dimensions, the
 *  pixel types it keeps every value of, and whether it keeps where the image lies (origin,
 *  spacing, orientation). ITK writes more formats than these, but some of them drop data without
 *  a word (a PNG of a 3-D image holds its first slice, NIfTI's colour pixels are 8-bit) or end the
 *  process (a 4-D image as DICOM); the platform writes images only in these. */
struct ImageFileFormat
{
  std::string name;                    // "NRRD"
  std::vector<std::string> extensions; // lower case with their dot, the usual one first
  unsigned int minDimension = 1;
  unsigned int maxDimension = 4;
  /** The component types it holds; empty: all. */
  std::vector<PixelType::ComponentType> components;
  /** The pixel kinds it holds; empty: all. */
  std::vector<PixelType::Kind> kinds;
  /** Colour pixels (RGB, RGBA) only with 8-bit unsigned components. */
  bool colourOnlyOf8Bit = false;
  /** Whether it keeps an orientation other than the axes' (VTK keeps origin and spacing only). */
  bool keepsOrientation = true;

  /** The formats, the one the platform proposes first (NRRD) first. */
  static const std::vector<ImageFileFormat> & Written();
  /** The written format of the path's extension; null when it is none of them. */
  static const ImageFileFormat * Find(const std::string & path);

  /** Why a file of this format cannot hold `image` ("BMP files hold 2-D images of unsigned_char
   *  pixels; this image is 3-D"); empty when it can. */
  std::string WhyNotHeld(const Image & image) const;
};

} // namespace orva

#endif
