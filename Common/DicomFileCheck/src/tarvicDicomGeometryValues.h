#ifndef tarvicDicomGeometryValues_h
#define tarvicDicomGeometryValues_h

#include <cstdint>
#include <string>

namespace tarvic
{

/** Whether (group,element) is one of the decimal-string elements the readers take an image's
 *  geometry from: Image Position (Patient), Image Orientation (Patient), Pixel Spacing, Imager Pixel
 *  Spacing, Slice Thickness and Spacing Between Slices. */
bool IsDicomGeometryElement(std::uint16_t group, std::uint16_t element);

/** The problem with the value (trimmed of padding) of such an element, or an empty text: each of
 *  its values must be a finite decimal number of at most 16 characters, written in a decimal
 *  string's characters, and there must be as many as the element holds; the rows and columns of
 *  Image Orientation (Patient) must be unit vectors at right angles, within a tolerance real files
 *  keep; the values of Pixel Spacing and Imager Pixel Spacing must lie above 0. An empty value passes
 *  (the readers take it for a missing one). */
std::string CheckDicomGeometryValue(std::uint16_t group, std::uint16_t element, const std::string & value);

} // namespace tarvic

#endif
