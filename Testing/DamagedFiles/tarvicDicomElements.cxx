/*
 * Steps through the bytes of a DICOM file and records where the tag, length and value of the
 * elements it passes lie. The meta header is read first, since its transfer syntax decides whether
 * the data set names its VRs; Walk then reads one header at a time and calls itself for nested
 * content. The first problem ends the walk, and what was recorded before it stays. The value
 * readers at the end work from recorded offsets, so they need the same bytes that were walked.
 */
#include "tarvicDicomElements.h"

#include <algorithm>
#include <cstdio>

namespace tarvic::testing
{
namespace
{

const char * const ValidVrs[] = { "AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD", "FL", "IS", "LO", "LT",
                                  "OB", "OD", "OF", "OL", "OV", "OW", "PN", "SH", "SL", "SQ", "SS", "ST",
                                  "SV", "TM", "UC", "UI", "UL", "UN", "UR", "US", "UT", "UV" };
// With explicit VRs these have two reserved bytes and a 4-byte length, a header of 12 bytes
// instead of 8. Each must also be in ValidVrs, which is tested first.
const char * const LongVrs[] = { "OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV" };

constexpr std::uint32_t Undefined = 0xFFFFFFFFu;
// Bounds the recursion of Elements, so that nesting in a damaged file cannot use up the stack:
// depth 16 is still walked, 17 is a problem.
constexpr unsigned DeepestSequence = 16;

template <std::size_t N>
bool Among(const std::string & vr, const char * const (&list)[N])
{
  for (const char * known : list)
  {
    if (vr == known)
    {
      return true;
    }
  }
  return false;
}

std::string Tag(std::uint16_t group, std::uint16_t element)
{
  char text[16];
  std::snprintf(text, sizeof(text), "(%04X,%04X)", group, element);
  return text;
}

/** The walk of one file: a cursor over its bytes that records every element it passes. */
class Walk
{
public:
  // Keeps references only, so the bytes and the result must outlive the walk.
  explicit Walk(const std::string & bytes, DicomElements & result)
    : m_Bytes(bytes)
    , m_Result(result)
  {
  }

  std::uint16_t U16(std::size_t at) const
  {
    // Not checked against the size: callers make sure both bytes exist. The low byte comes first,
    // so 10 00 reads as 0x0010, and the casts keep bytes above 0x7F from turning negative.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(m_Bytes[at]) |
                                      (static_cast<unsigned char>(m_Bytes[at + 1]) << 8));
  }

  std::uint32_t U32(std::size_t at) const { return U16(at) | (static_cast<std::uint32_t>(U16(at + 2)) << 16); }

  bool Fail(const std::string & problem)
  {
    // The first problem is kept. ReadDicomPromise searches its text for "the file ends" and "runs
    // past" to recognise a file cut short, so the wording of these messages affects its verdict.
    if (m_Result.problem.empty())
    {
      m_Result.problem = problem;
    }
    return false;
  }

  /** Reads the element at `at` (explicit VR or not) into `element`, moving `at` past its header. */
  bool Header(std::size_t & at, std::size_t end, bool explicitVr, unsigned depth, DicomElement & element)
  {
    // Needs `at` <= `end`, or the unsigned difference would wrap to a huge number.
    if (end - at < 8)
    {
      return Fail("the file ends inside the element header at byte " + std::to_string(at));
    }
    element = DicomElement();
    element.group = U16(at);
    element.element = U16(at + 2);
    element.tagAt = at;
    element.depth = depth;
    // Items and delimiters have no VR even in an explicit VR data set, so they take the branch
    // with the 4-byte length.
    const bool item = element.group == 0xFFFE;
    if (explicitVr && !item)
    {
      element.vr = m_Bytes.substr(at + 4, 2);
      if (!Among(element.vr, ValidVrs))
      {
        return Fail("element " + Tag(element.group, element.element) + " at byte " + std::to_string(at) +
                    " names no valid VR");
      }
      if (Among(element.vr, LongVrs))
      {
        if (end - at < 12)
        {
          return Fail("the file ends inside the element header at byte " + std::to_string(at));
        }
        // For an OW element at byte 100 the length lies at 108 and the value at 112; for a US
        // element they lie at 106 and 108.
        element.lengthAt = at + 8;
        element.lengthWidth = 4;
        element.length = U32(at + 8);
        element.valueAt = at + 12;
      }
      else
      {
        element.lengthAt = at + 6;
        element.lengthWidth = 2;
        element.length = U16(at + 6);
        element.valueAt = at + 8;
      }
    }
    else
    {
      element.lengthAt = at + 4;
      element.lengthWidth = 4;
      element.length = U32(at + 4);
      element.valueAt = at + 8;
    }
    at = element.valueAt;
    return true;
  }

  /** Walks elements from `at` up to `end`, or up to the delimiter (FFFE,`delimiter`) when it is not 0. */
  bool Elements(std::size_t & at, std::size_t end, bool explicitVr, unsigned depth, std::uint16_t delimiter)
  {
    if (depth > DeepestSequence)
    {
      return Fail("sequences nest deeper than " + std::to_string(DeepestSequence) + " levels at byte " + std::to_string(at));
    }
    while (at < end)
    {
      DicomElement element;
      if (!Header(at, end, explicitVr, depth, element))
      {
        return false;
      }
      // Recorded before its length is checked, so the list can end with an element whose value
      // runs past the file. Items and delimiters are listed too.
      m_Result.elements.push_back(element);
      if (element.group == 0xFFFE)
      {
        // The cursor is already past the delimiter's header, so the caller goes on with what
        // follows it.
        if (element.element == delimiter && delimiter != 0)
        {
          return true;
        }
        if (element.element != 0xE000)
        {
          return Fail("a delimiter " + Tag(element.group, element.element) + " at byte " + std::to_string(element.tagAt) +
                      " closes nothing");
        }
        // An item of a sequence or a fragment of encapsulated pixel data.
        if (element.length == Undefined)
        {
          if (!Elements(at, end, explicitVr, depth + 1, 0xE00D))
          {
            return false;
          }
          continue;
        }
      }
      else if (element.length == Undefined)
      {
        // Outside items, an undefined length means a sequence or encapsulated pixel data, whose
        // parts run up to the sequence delimiter (FFFE,E0DD). The call moves `at` itself, so
        // nothing is added to it afterwards.
        if (!Elements(at, end, explicitVr, depth + 1, 0xE0DD))
        {
          return false;
        }
        continue;
      }
      // Compared with the bytes left, not as a sum that could overflow: a length of 100 with 40
      // bytes left is refused.
      if (element.length > end - at)
      {
        return Fail("element " + Tag(element.group, element.element) + " at byte " + std::to_string(element.tagAt) + " is " +
                    std::to_string(element.length) + " bytes long; the file ends " + std::to_string(end - at) +
                    " bytes after its start");
      }
      if (element.vr == "SQ")
      {
        // A second cursor, since `at` is moved by the whole length below. The sequence's own end
        // bounds the inner walk, and 0 says that no delimiter closes it.
        std::size_t inside = at;
        if (!Elements(inside, at + element.length, explicitVr, depth + 1, 0))
        {
          return false;
        }
      }
      at += element.length;
    }
    if (delimiter != 0)
    {
      return Fail("the file ends inside a sequence or item of undefined length");
    }
    return true;
  }

private:
  const std::string & m_Bytes;
  DicomElements & m_Result;
};

} // namespace

const DicomElement * DicomElements::Find(std::uint16_t group, std::uint16_t element) const
{
  for (const DicomElement & e : elements)
  {
    // Depth 0 keeps a tag inside a sequence from being taken for the image's own. The elements of
    // the meta header have depth 0 as well.
    if (e.depth == 0 && e.Is(group, element))
    {
      return &e;
    }
  }
  return nullptr;
}

DicomElements WalkDicomElements(const std::string & bytes)
{
  DicomElements result;
  Walk walk(bytes, result);
  // The preamble is 128 bytes and "DICM" the next 4; without that mark the elements are read from
  // byte 0.
  std::size_t at = bytes.size() >= 132 && bytes.compare(128, 4, "DICM") == 0 ? 132 : 0;
  // The meta header: explicit VR little endian, group 0002.
  std::size_t metaEnd = at;
  while (metaEnd + 8 <= bytes.size() && walk.U16(metaEnd) == 0x0002)
  {
    DicomElement element;
    std::size_t next = metaEnd;
    if (!walk.Header(next, bytes.size(), true, 0, element))
    {
      return result;
    }
    // Only a defined length tells where the next meta element begins, so an undefined one is
    // refused here too.
    if (element.length == 0xFFFFFFFFu || element.length > bytes.size() - next)
    {
      walk.Fail("meta header element " + Tag(element.group, element.element) + " at byte " + std::to_string(element.tagAt) +
                " runs past the end of the file");
      return result;
    }
    result.elements.push_back(element);
    metaEnd = next + element.length;
  }
  const std::string syntax = DicomText(bytes, result.Find(0x0002, 0x0010));
  if (syntax == "1.2.840.10008.1.2.1.99")
  {
    return result; // a deflated data set: its elements lie inside the stream
  }
  // Only Implicit VR Little Endian names no VRs. A file without a transfer syntax is walked as
  // explicit.
  result.explicitVr = syntax != "1.2.840.10008.1.2";
  at = metaEnd;
  walk.Elements(at, bytes.size(), result.explicitVr, 0, 0);
  return result;
}

long DicomUnsignedShort(const std::string & bytes, const DicomElement * element)
{
  // Accepts the null that Find returns for a missing tag. Since real values lie in 0 to 65535, -1
  // cannot be mistaken for one; of several values the first is read.
  if (element == nullptr || element->length < 2 || element->length == 0xFFFFFFFFu || element->valueAt + 2 > bytes.size())
  {
    return -1;
  }
  return static_cast<unsigned char>(bytes[element->valueAt]) |
         (static_cast<unsigned char>(bytes[element->valueAt + 1]) << 8);
}

std::string DicomText(const std::string & bytes, const DicomElement * element)
{
  if (element == nullptr || element->length == 0xFFFFFFFFu || element->valueAt > bytes.size())
  {
    return std::string();
  }
  // Cut at the end of the file, as a recorded length may reach beyond it.
  std::string text = bytes.substr(element->valueAt, std::min<std::size_t>(element->length, bytes.size() - element->valueAt));
  // An odd-length UID is padded with a NUL, which must go before it is compared with a transfer
  // syntax.
  while (!text.empty() && (text.back() == '\0' || text.back() == ' '))
  {
    text.pop_back();
  }
  while (!text.empty() && text.front() == ' ')
  {
    text.erase(0, 1);
  }
  return text;
}

} // namespace tarvic::testing
