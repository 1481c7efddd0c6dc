/*
 * Predicts from a filled header, without calling the DICOM library, which images it would stop on
 * or misread. CheckDicomLibraryLimits tests pixel formats first, then the rescale: it works out
 * the range of the rescaled values, the type that range would get and the type of the stored
 * pixels, and compares the two by their order. CheckDicomLibraryValues covers images read with
 * wrong values or wrong frame distances. Both return a message naming the element at the first
 * problem, or an empty text.
 */
#include "tarvicDicomLibraryLimits.h"

#include "tarvicDicomElementWalk.h"
#include "tarvicDicomFileCheck.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <sstream>

namespace tarvic
{
namespace
{

/** The library's integer pixel types, in its own order: values are rescaled only into a type that
 *  does not come before the stored one. */
enum class LibraryType
{
  // The order carries meaning: types are compared with >=, and StoredType reaches a signed type by
  // adding 1 to the unsigned one of the same width, so each signed type must directly follow its
  // unsigned partner.
  UInt8,
  Int8,
  UInt12,
  Int12,
  UInt16,
  Int16,
  UInt32,
  Int32,
  UInt64,
  Int64
};

/** The type the library stores the pixels in: Bits Allocated and Pixel Representation alone. */
LibraryType StoredType(const DicomHeader & h)
{
  // Bits Stored plays no part: 12 bits stored in 16 allocated count as UInt16, or as Int16 when
  // signed.
  const LibraryType unsignedType = h.bitsAllocated <= 8    ? LibraryType::UInt8
                                   : h.bitsAllocated <= 16 ? LibraryType::UInt16
                                   : h.bitsAllocated <= 32 ? LibraryType::UInt32
                                                           : LibraryType::UInt64;
  return h.pixelRepresentation == 1 ? static_cast<LibraryType>(static_cast<int>(unsignedType) + 1) : unsignedType;
}

/** The narrowest type the library gives whole-number rescaled values from `low` to `high`. */
LibraryType RescaledType(double low, double high)
{
  // A range without negative values gets an unsigned type even where the stored pixels are signed,
  // which is what can put it before the stored type.
  if (low >= 0.0)
  {
    return high <= 255.0          ? LibraryType::UInt8
           : high <= 65535.0      ? LibraryType::UInt16
           : high <= 4294967295.0 ? LibraryType::UInt32
                                  : LibraryType::UInt64;
  }
  const auto within = [low, high](double bits) {
    // The range of a signed type of `bits` bits: for 8, `low` from -128 and `high` below 128. So
    // -1024 to 3071 fails at 8 and gives Int16.
    return low >= -std::ldexp(1.0, bits - 1) && high < std::ldexp(1.0, bits - 1);
  };
  return within(8)    ? LibraryType::Int8
         : within(16) ? LibraryType::Int16
         : within(32) ? LibraryType::Int32
                      : LibraryType::Int64;
}

bool IsWholeInt(double value)
{
  // The bounds come first, so whole numbers outside int count as not whole here; NaN fails each
  // comparison.
  return value >= INT_MIN && value <= INT_MAX && value == std::trunc(value);
}

std::string Number(double value)
{
  std::ostringstream text;
  // Enough digits to write 4294967295 in full, where the stream's default of 6 would give
  // 4.29497e+09.
  text.precision(17);
  text << value;
  return text.str();
}

std::string Named(std::uint16_t element)
{
  return "element " + DicomElementName(0x0028, element) + ": ";
}

/** Whether the functional groups place every frame of a file of several at one position along the
 *  normal of their plane. */
bool FramesAtOnePosition(const DicomHeader & h)
{
  const DicomHeader::FunctionalGroups & groups = h.functionalGroups;
  // Without a position for each frame nothing can be said of them all; this test also keeps the
  // indexing below within the vector.
  if (h.frames < 2 || groups.framePositions.size() < h.frames)
  {
    return false;
  }
  // The shared orientation goes first, else the first frame's stands for all frames.
  const std::string & orientationText = !groups.sharedOrientation.empty() || groups.frameOrientations.empty()
                                          ? groups.sharedOrientation
                                          : groups.frameOrientations.front();
  double o[6];
  double first[3];
  if (!DicomDecimalValues(orientationText, o, 6) || !DicomDecimalValues(groups.framePositions.front(), first, 3))
  {
    return false;
  }
  // The cross product of row and column: for 1\0\0\0\1\0 it is (0, 0, 1).
  const double normal[3] = { o[1] * o[5] - o[2] * o[4], o[2] * o[3] - o[0] * o[5], o[0] * o[4] - o[1] * o[3] };
  for (std::size_t k = 1; k < h.frames; ++k)
  {
    double position[3];
    if (!DicomDecimalValues(groups.framePositions[k], position, 3))
    {
      return false;
    }
    double along = 0.0;
    for (unsigned int i = 0; i < 3; ++i)
    {
      // Only the offset along the normal counts. With that normal, frames at (0, 0, 5) and (10, 0,
      // 5) lie at one position, though shifted within their plane.
      along += (position[i] - first[i]) * normal[i];
    }
    if (std::abs(along) > 1e-6)
    {
      return false;
    }
  }
  return true;
}

} // namespace

std::string CheckDicomLibraryLimits(const DicomHeader & h)
{
  if (h.bitsAllocated == 1 && h.pixelRepresentation == 1)
  {
    return Named(0x0103) + "1 (signed) for pixels of 1 bit, which the DICOM library cannot read";
  }
  // Compressed data too: the library's codecs hand their output to the same steps.
  if ((h.bitsAllocated == 8 || h.bitsAllocated == 32) && h.bitsStored < h.bitsAllocated)
  {
    return Named(0x0101) + std::to_string(h.bitsStored) + " of the " + std::to_string(h.bitsAllocated) +
           " bits allocated; the DICOM library reads fewer bits stored than allocated only in 16-bit pixels";
  }
  if (h.photometricInterpretation == "MONOCHROME1" && h.pixelRepresentation == 1 && h.bitsStored == 12)
  {
    return Named(0x0004) + "MONOCHROME1 of signed values of 12 bits stored, which the DICOM library cannot invert";
  }
  double slope = 1.0;
  double intercept = 0.0;
  if (!h.Rescale(slope, intercept))
  {
    // Rescale does not tell which text failed. A header with the slope alone has an empty
    // intercept, which passes, so a failure here means the slope is wrong; otherwise it was the
    // intercept.
    DicomHeader slopeAlone;
    slopeAlone.rescaleSlope = h.rescaleSlope;
    const bool slopeWrong = !slopeAlone.Rescale(slope, intercept);
    return Named(slopeWrong ? 0x1053 : 0x1052) + "\"" + (slopeWrong ? h.rescaleSlope : h.rescaleIntercept) +
           "\" is not a decimal number";
  }
  // No range is worked out for 1-bit pixels or for a Bits Stored outside 1 to 64.
  if (h.bitsAllocated == 1 || h.bitsStored == 0 || h.bitsStored > 64)
  {
    return "";
  }
  // The library takes a Rescale Slope of 0 for 1; whole numbers keep integer pixels, others make
  // them floating point, which holds any stored type.
  if (slope == 0.0)
  {
    slope = 1.0;
  }
  // An identity rescale needs no other type, and a fraction in either number leads to floating
  // point, so neither can give too narrow a type.
  if ((slope == 1.0 && intercept == 0.0) || !IsWholeInt(slope) || !IsWholeInt(intercept))
  {
    return "";
  }
  const bool sign = h.pixelRepresentation == 1;
  // The range comes from Bits Stored, not from the pixels: 12 bits give 0 to 4095, or -2048 to
  // 2047 when signed.
  const double storedLow = sign ? -std::ldexp(1.0, int(h.bitsStored) - 1) : 0.0;
  const double storedHigh = sign ? std::ldexp(1.0, int(h.bitsStored) - 1) - 1.0 : std::ldexp(1.0, int(h.bitsStored)) - 1.0;
  const double a = slope * storedLow + intercept;
  const double b = slope * storedHigh + intercept;
  // A negative slope swaps the ends: a slope of -1 and an intercept of 0 turn 0 to 4095 into -4095
  // to 0.
  const double low = std::min(a, b);
  const double high = std::max(a, b);
  // Unsigned 12-bit values in 16 bits with an intercept of -1024 give -1024 to 3071, so Int16,
  // which follows UInt16 and passes. Signed ones with an intercept of 2048 give 0 to 4095, so
  // UInt16, which comes before Int16 and is refused.
  if (RescaledType(low, high) >= StoredType(h))
  {
    return "";
  }
  return "elements " + DicomElementName(0x0028, 0x1053) + " and " + DicomElementName(0x0028, 0x1052) + ": " + Number(slope) +
         " and " + Number(intercept) + " make the " + (sign ? "signed " : "unsigned ") + std::to_string(h.bitsAllocated) +
         "-bit stored values " + Number(low) + " to " + Number(high) +
         ", which the DICOM library cannot read (it rescales only into a type as wide as the stored one, and signed "
         "where that is signed)";
}

std::string CheckDicomLibraryValues(const DicomHeader & h)
{
  // The values fill the low bits when High Bit is one less than Bits Stored: 12 bits stored pass
  // with a High Bit of 11 and are refused with 15. A Bits Stored of 0 is not compared.
  if (h.pixelData && h.bitsStored > 0 && h.highBit + 1 != h.bitsStored)
  {
    return Named(0x0102) + std::to_string(h.highBit) + " with " + std::to_string(h.bitsStored) +
           " bits stored: the values lie above the low bits of their " + std::to_string(h.bitsAllocated) +
           "-bit words, which the DICOM library reads wrong (it keeps the low " + std::to_string(h.bitsStored) + " bits)";
  }
  if (FramesAtOnePosition(h))
  {
    return "element " + DicomElementName(0x5200, 0x9230) + ": its " + std::to_string(h.frames) +
           " frames lie at one position, which the DICOM library reads as 1 mm apart";
  }
  return "";
}

} // namespace tarvic
