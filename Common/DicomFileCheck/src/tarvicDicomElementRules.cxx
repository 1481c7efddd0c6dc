#include "tarvicDicomElementRules.h"

#include <cstring>

namespace tarvic
{
namespace
{

struct UsedElement
{
  std::uint16_t group, element;
  const char * vr;
};

/** The elements read from a file, with their dictionary VRs. */
const UsedElement UsedElements[] = {
  // The file meta header: the library reads every element of it.
  { 0x0002, 0x0000, "UL" }, // File Meta Information Group Length
  { 0x0002, 0x0001, "OB" }, // File Meta Information Version
  { 0x0002, 0x0002, "UI" }, // Media Storage SOP Class UID
  { 0x0002, 0x0003, "UI" }, // Media Storage SOP Instance UID
  { 0x0002, 0x0010, "UI" }, // Transfer Syntax UID
  { 0x0002, 0x0012, "UI" }, // Implementation Class UID
  { 0x0002, 0x0013, "SH" }, // Implementation Version Name
  { 0x0002, 0x0016, "AE" }, // Source Application Entity Title
  { 0x0002, 0x0017, "AE" }, // Sending Application Entity Title
  { 0x0002, 0x0018, "AE" }, // Receiving Application Entity Title
  { 0x0002, 0x0100, "UI" }, // Private Information Creator UID
  { 0x0002, 0x0102, "OB" }, // Private Information
  // The series and the image.
  { 0x0008, 0x0016, "UI" }, // SOP Class UID
  { 0x0008, 0x0060, "CS" }, // Modality
  { 0x0008, 0x103e, "LO" }, // Series Description
  { 0x0018, 0x0050, "DS" }, // Slice Thickness
  { 0x0018, 0x0088, "DS" }, // Spacing Between Slices
  { 0x0018, 0x1164, "DS" }, // Imager Pixel Spacing
  { 0x0020, 0x000e, "UI" }, // Series Instance UID
  { 0x0020, 0x0013, "IS" }, // Instance Number
  { 0x0020, 0x0032, "DS" }, // Image Position (Patient)
  { 0x0020, 0x0037, "DS" }, // Image Orientation (Patient)
  { 0x0020, 0x9113, "SQ" }, // Plane Position Sequence
  { 0x0020, 0x9116, "SQ" }, // Plane Orientation Sequence
  { 0x0028, 0x0002, "US" }, // Samples per Pixel
  { 0x0028, 0x0004, "CS" }, // Photometric Interpretation
  { 0x0028, 0x0006, "US" }, // Planar Configuration
  { 0x0028, 0x0008, "IS" }, // Number of Frames
  { 0x0028, 0x0009, "AT" }, // Frame Increment Pointer
  { 0x0028, 0x0010, "US" }, // Rows
  { 0x0028, 0x0011, "US" }, // Columns
  { 0x0028, 0x0030, "DS" }, // Pixel Spacing
  { 0x0028, 0x0034, "IS" }, // Pixel Aspect Ratio
  { 0x0028, 0x0100, "US" }, // Bits Allocated
  { 0x0028, 0x0101, "US" }, // Bits Stored
  { 0x0028, 0x0102, "US" }, // High Bit
  { 0x0028, 0x0103, "US" }, // Pixel Representation
  { 0x0028, 0x1052, "DS" }, // Rescale Intercept
  { 0x0028, 0x1053, "DS" }, // Rescale Slope
  { 0x0028, 0x1054, "LO" }, // Rescale Type
  { 0x0028, 0x9110, "SQ" }, // Pixel Measures Sequence
  { 0x0028, 0x9145, "SQ" }, // Pixel Value Transformation Sequence
  { 0x5200, 0x9229, "SQ" }, // Shared Functional Groups Sequence
  { 0x5200, 0x9230, "SQ" }, // Per-frame Functional Groups Sequence
};

/** Public elements whose dictionary VR is OD, OL, OV, SV or UV. */
const UsedElement WideBinaryElements[] = {
  { 0x0066, 0x0022, "OD" }, { 0x0066, 0x0040, "OL" }, { 0x0066, 0x0041, "OL" }, { 0x0066, 0x0042, "OL" },
  { 0x0066, 0x0043, "OL" }, { 0x0066, 0x0129, "OL" }, { 0x006a, 0x0011, "OL" }, { 0x0070, 0x150d, "OD" },
  { 0x0070, 0x1a07, "OD" }, { 0x0072, 0x0073, "OD" }, { 0x0072, 0x0075, "OL" }, { 0x0072, 0x0081, "OV" },
  { 0x0072, 0x0082, "SV" }, { 0x0072, 0x0083, "UV" }, { 0x7fe0, 0x0001, "OV" }, { 0x7fe0, 0x0002, "OV" },
  { 0x7fe0, 0x0009, "OD" },
};

bool IsVr(const char * vr, const char * named)
{
  return std::strncmp(vr, named, 2) == 0;
}

} // namespace

const char * DicomUsedElementVr(std::uint16_t group, std::uint16_t element)
{
  for (const UsedElement & used : UsedElements)
  {
    if (used.group == group && used.element == element)
    {
      return used.vr;
    }
  }
  return nullptr;
}

std::string CheckDicomElementVr(std::uint16_t group, std::uint16_t element, const char * vr)
{
  const std::string given = "VR \"" + std::string(vr, 2) + "\"";
  if (const char * dictionary = DicomUsedElementVr(group, element))
  {
    if (IsVr(vr, dictionary) || IsVr(vr, "UN"))
    {
      return "";
    }
    return given + ", where the DICOM dictionary gives it VR \"" + dictionary + "\"";
  }
  if (group == 0x7fe0 && element == 0x0010)
  {
    if (IsVr(vr, "OB") || IsVr(vr, "OW") || IsVr(vr, "UN"))
    {
      return "";
    }
    return given + ", where pixel data has VR \"OB\" or \"OW\"";
  }
  if (group == 0x0002 && IsVr(vr, "SQ"))
  {
    return given + " (a sequence), which no element of the file meta header is";
  }
  return "";
}

std::string CheckDicomBinaryLength(const char * vr, std::uint32_t length)
{
  struct Size
  {
    const char * vr;
    std::uint32_t bytes;
  };
  static const Size sizes[] = { { "US", 2 }, { "SS", 2 }, { "UL", 4 }, { "SL", 4 }, { "AT", 4 }, { "FL", 4 }, { "FD", 8 } };
  for (const Size & size : sizes)
  {
    if (IsVr(vr, size.vr) && length % size.bytes != 0)
    {
      return "a value of " + std::to_string(length) + " bytes, where values of VR \"" + size.vr + "\" take " +
             std::to_string(size.bytes) + " bytes each";
    }
  }
  return "";
}

std::string DicomLibraryUnreadableVr(std::uint16_t group, std::uint16_t element, const char * vr)
{
  if (group % 2 == 1 || group == 0x0002)
  {
    return ""; // private elements and the meta header are not turned into text
  }
  if (vr[0] != '\0' && !IsVr(vr, "UN"))
  {
    for (const char * wide : { "OD", "OL", "OV", "SV", "UV" })
    {
      if (IsVr(vr, wide))
      {
        return wide;
      }
    }
    return "";
  }
  for (const UsedElement & wide : WideBinaryElements)
  {
    if (wide.group == group && wide.element == element)
    {
      return wide.vr;
    }
  }
  return "";
}

} // namespace tarvic
