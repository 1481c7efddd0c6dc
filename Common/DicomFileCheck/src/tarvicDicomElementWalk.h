#ifndef tarvicDicomElementWalk_h
#define tarvicDicomElementWalk_h

#include "tarvicDicomByteSource.h"
#include "tarvicDicomHeader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvic
{

/** One walk through the data elements of a DICOM file, filling a DicomHeader with the top-level
 *  attributes (and the frames' planes in the functional groups) it meets and stopping at the first
 *  problem. */
class DicomElementWalk
{
public:
  DicomElementWalk(const std::string & path, DicomHeader & header);
  ~DicomElementWalk();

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
  /** A sequence the walk is inside, and the item of it. */
  struct Step
  {
    std::uint32_t sequence = 0; // its tag, group in the high half
    std::uint64_t item = 0;
  };

  bool ReadMetaHeader(std::uint64_t & at);
  /** Goes on in the inflated data set of a deflated file. */
  bool Inflate(std::uint64_t at);
  bool ReadElementHeader(std::uint64_t at, std::uint64_t end, bool explicitVr, Element & element);
  /** The VR and the value's length of an element, against the dictionary. */
  bool CheckElement(const Element & element, bool topLevel);
  /** The elements from `at` up to `end` or, when `delimited`, up to and with an item delimiter. */
  bool WalkElements(std::uint64_t & at, std::uint64_t end, bool delimited, unsigned int depth, bool explicitVr);
  /** The items of the sequence `sequence` from `at` up to `end` or, when `delimited`, its delimiter. */
  bool WalkItems(const Element & sequence, std::uint64_t & at, std::uint64_t end, bool delimited, unsigned int depth,
                 bool explicitVr);
  /** The fragments of encapsulated pixel data up to their delimiter: how many follow the offset
   *  table, and their bytes. */
  bool WalkFragments(std::uint64_t & at, std::uint64_t end, const Element & pixelData, std::uint64_t & fragments,
                     std::uint64_t & bytes);
  bool ReadText(const Element & element, std::string & value);
  bool TakeValue(const Element & element);
  /** A frame's plane in the functional groups of an enhanced multi-frame image. */
  bool TakeFunctionalGroupValue(const Element & element);
  bool CheckImage();

  /** "the file", or "the inflated data set" of a deflated file. */
  std::string Whole() const;
  bool Fail(const std::string & problem);
  bool FailAt(const Element & element, const std::string & problem);
  std::uint16_t Get16(const unsigned char * bytes, bool bigEndian) const;
  std::uint32_t Get32(const unsigned char * bytes, bool bigEndian) const;

  std::string m_Path;
  DicomFileBytes m_File;
  std::unique_ptr<DicomByteSource> m_Inflated;
  DicomByteSource * m_Source;
  std::uint64_t m_End = 0; // where the data set ends: the file's end, or the inflated data set's
  DicomHeader & m_Header;
  std::uint64_t m_Elements = 0;
  std::string m_Problem;
  std::vector<Step> m_Steps;
  bool m_SeenBitsStored = false;
  bool m_SeenHighBit = false;
};

/** "(0028,0100) Bits Allocated" for the elements a reader uses, "(0009,1001)" for others. */
std::string DicomElementName(std::uint16_t group, std::uint16_t element);

} // namespace tarvic

#endif
