#ifndef tarvicDicomElements_h
#define tarvicDicomElements_h

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvic::testing
{

/** One data element of a DICOM file, where its parts lie in the file. */
struct DicomElement
{
  std::uint16_t group = 0;
  std::uint16_t element = 0;
  std::string vr;           ///< "US", or empty where the data set names none (implicit VR, items)
  std::size_t tagAt = 0;    ///< the byte of its tag
  std::size_t lengthAt = 0; ///< the byte of its length
  unsigned lengthWidth = 4; ///< 2 or 4 bytes
  std::size_t valueAt = 0;  ///< the byte of its value
  std::uint32_t length = 0; ///< 0xFFFFFFFF: undefined, up to a delimiter
  unsigned depth = 0;       ///< 0 in the data set, more inside sequences

  bool Is(std::uint16_t g, std::uint16_t e) const { return group == g && element == e; }
};

/** The data elements of a DICOM file, little endian, as far as they can be walked. */
struct DicomElements
{
  std::vector<DicomElement> elements;
  std::string problem;    ///< why the walk stopped before the end of the file, or empty
  bool explicitVr = true; ///< the data set's transfer syntax names its VRs

  /** The first element of that tag at depth 0, or null. */
  const DicomElement * Find(std::uint16_t group, std::uint16_t element) const;
};

/** Walks the elements of the meta header (after the preamble, where there is one) and of the data
 *  set, into sequences and items, each length bounded by the file: the walk stops at the first
 *  element that runs past the end of the file, names no valid VR or lies where no element can. */
DicomElements WalkDicomElements(const std::string & bytes);

/** The unsigned 16-bit value of an element (little endian), or -1 when it holds none. */
long DicomUnsignedShort(const std::string & bytes, const DicomElement * element);

/** The text of an element's value, without its padding. */
std::string DicomText(const std::string & bytes, const DicomElement * element);

} // namespace tarvic::testing

#endif
