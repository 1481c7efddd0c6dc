#ifndef tarvicDicomLibraryLimits_h
#define tarvicDicomLibraryLimits_h

#include "tarvicDicomHeader.h"

#include <string>

namespace tarvic
{

/** Image attributes that agree with each other, yet make the DICOM library the readers use (GDCM,
 *  through ITK's GDCMImageIO) stop the process on an assertion instead of refusing the file:
 *  signed pixels of 1 bit; fewer bits stored than allocated in 8- and 32-bit pixels;
 *  MONOCHROME1 of signed 12-bit values; a Rescale Slope or Intercept that is not a decimal number;
 *  and a whole-number rescale whose values all fit a type narrower than the stored one, or an
 *  unsigned type where the stored one is signed (the library reads rescaled values only into a type
 *  as wide and as signed). For the header of a file whose other attributes are checked: the
 *  problem, naming the element, or an empty text. */
std::string CheckDicomLibraryLimits(const DicomHeader & header);

} // namespace tarvic

#endif
