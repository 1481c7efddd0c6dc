#ifndef tarvicDicomElementRules_h
#define tarvicDicomElementRules_h

#include <cstdint>
#include <string>

namespace tarvic
{

/** The value representation the DICOM dictionary gives an element that the readers (our walk, and
 *  the DICOM library's image reading after it) take a value from: the file meta elements, the image
 *  attributes (storage, geometry, rescale), the series' identity and the sequences of the functional
 *  groups of an enhanced multi-frame image. nullptr for others. */
const char * DicomUsedElementVr(std::uint16_t group, std::uint16_t element);

/** The problem with the value representation `vr` (two characters) that an explicit VR file gives
 *  an element, or an empty text: an element the readers use (DicomUsedElementVr) must have the VR
 *  of the dictionary or UN (a value of unknown VR, read by the dictionary's); a meta element never
 *  holds a sequence. The DICOM library stops the process on an element of another VR. */
std::string CheckDicomElementVr(std::uint16_t group, std::uint16_t element, const char * vr);

/** The problem with a value of `length` bytes for an element of VR `vr` whose values have a fixed
 *  size (US, SS, UL, SL, AT, FL, FD), or an empty text: the length must be a whole number of
 *  values. */
std::string CheckDicomBinaryLength(const char * vr, std::uint32_t length);

/** The VR (OD, OL, OV, SV or UV) of an element at the top of a data set on which the DICOM library's
 *  image reading stops the process, as it cannot turn such values into text: a public element of
 *  such a VR (`vr`, empty in implicit VR or where the file says UN: then the dictionary's). Empty for
 *  others. */
std::string DicomLibraryUnreadableVr(std::uint16_t group, std::uint16_t element, const char * vr);

} // namespace tarvic

#endif
