#ifndef tarvicDicomElementWalk_h
#define tarvicDicomElementWalk_h

#include "tarvicDicomByteSource.h"
#include "tarvicDicomHeader.h"

#include <cstdint>
#include <string>

namespace tarvic
{

/** One walk through the data elements of a DICOM file, filling a DicomHeader with the top-level
 *  attributes it meets and stopping at the first problem. */
class DicomElementWalk
{
public:
  DicomElementWalk(DicomByteSource & source, DicomHeader & header);

  /** Walks the whole file; the problem, or an empty text. */
  std::string Run();

private:
  struct Element
  {
    std::uint16_t group = 0;
    std::uint16_t element = 0;
    char vr[3] = { 0, 0, 0 }; // empty in implicit VR and for items and delimiters
    std::uint64_t at = 0;     // where its header begins
    std::uint64_t value = 0;  // where its value begins
    std::uint32_t length = 0;

    bool Undefined() const { return length == 0xffffffffu; }
    bool Is(std::uint16_t g, std::uint16_t e) const { return group == g && element == e; }
  };

  bool ReadMetaHeader(std::uint64_t & at);
  bool ReadElementHeader(std::uint64_t at, std::uint64_t end, bool explicitVr, Element & element);
  /** The elements from `at` up to `end` or, when `delimited`, up to and with an item delimiter. */
  bool WalkElements(std::uint64_t & at, std::uint64_t end, bool delimited, unsigned int depth, bool explicitVr);
  /** The items of a sequence from `at` up to `end` or, when `delimited`, its delimiter. */
  bool WalkItems(std::uint64_t & at, std::uint64_t end, bool delimited, unsigned int depth, bool explicitVr);
  /** The fragments of encapsulated pixel data up to their delimiter: how many follow the offset
   *  table, and their bytes. */
  bool WalkFragments(std::uint64_t & at, std::uint64_t end, const Element & pixelData, std::uint64_t & fragments,
                     std::uint64_t & bytes);
  bool TakeValue(const Element & element);
  bool CheckImage();

  bool Fail(const std::string & problem);
  bool FailAt(const Element & element, const std::string & problem);
  std::uint16_t Get16(const unsigned char * bytes, bool bigEndian) const;
  std::uint32_t Get32(const unsigned char * bytes, bool bigEndian) const;

  DicomByteSource & m_Source;
  DicomHeader & m_Header;
  std::uint64_t m_Elements = 0;
  std::string m_Problem;
  bool m_SeenBitsStored = false;
  bool m_SeenHighBit = false;
};

/** "(0028,0100) Bits Allocated" for the elements a reader uses, "(0009,1001)" for others. */
std::string DicomElementName(std::uint16_t group, std::uint16_t element);

} // namespace tarvic

#endif
