/*
 * Walks the elements of a DICOM file in order, checks each one and collects the image's attributes
 * in a DicomHeader. Run settles the encoding from the meta header or the first element, and
 * switches to an inflated copy where the data set is deflated. WalkElements and WalkItems then
 * call each other down the nesting, and CheckImage compares the collected attributes with one
 * another at the end. The first problem found is kept in m_Problem, and false is passed up to Run.
 * Offsets count in whatever m_Source points to, with m_End as its end.
 */
#include "tarvicDicomElementWalk.h"

#include "tarvicDicomElementRules.h"
#include "tarvicDicomGeometryValues.h"
#include "tarvicDicomInflatedBytes.h"
#include "tarvicDicomLibraryLimits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

namespace tarvic
{
namespace
{

/** Sequences nest no deeper than this in any file a scanner writes. */
constexpr unsigned int MaxDepth = 32;
/** Elements, items and fragments walked in one file at most. */
constexpr std::uint64_t MaxElements = std::uint64_t(1) << 22;
/** The longest value of a text element the reader uses (UIDs and descriptions are far shorter). */
constexpr std::uint32_t MaxTakenText = 4096;
/** Compressed pixel data may announce at most this many times its bytes, beyond a floor below. */
constexpr std::uint64_t MaxCompressionRatio = 1024;
// 64 MiB, granted on top of the ratio, so that a small file of very even content is not refused.
// Inflate and CheckImage use the same pair of limits.
constexpr std::uint64_t CompressedFloor = std::uint64_t(64) << 20;

// In a 32-bit length field, all ones means that the value runs up to a delimiter. It is not a
// number of bytes and must not enter any sum.
constexpr std::uint32_t UndefinedLength = 0xffffffffu;

// Compares two characters only, so vr needs no terminating zero. The list must hold the VRs of
// HasLongLength too, because ReadElementHeader asks here first.
bool IsValidVr(const char * vr)
{
  static const char * const valid[] = { "AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD", "FL", "IS", "LO", "LT",
                                        "OB", "OD", "OF", "OL", "OV", "OW", "PN", "SH", "SL", "SQ", "SS", "ST",
                                        "SV", "TM", "UC", "UI", "UL", "UN", "UR", "US", "UT", "UV" };
  return std::any_of(std::begin(valid), std::end(valid), [vr](const char * v) { return std::strncmp(v, vr, 2) == 0; });
}

/** VRs whose length takes four bytes after two reserved ones in explicit VR. */
bool HasLongLength(const char * vr)
{
  static const char * const longer[] = { "OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV" };
  return std::any_of(std::begin(longer), std::end(longer), [vr](const char * v) { return std::strncmp(v, vr, 2) == 0; });
}

std::string Hex4(std::uint16_t value)
{
  char text[8];
  std::snprintf(text, sizeof(text), "%04X", static_cast<unsigned int>(value));
  return text;
}

// Damaged bytes are shown as numbers, which keeps control characters out of the message: a zero
// and a 0x1F become "bytes 0x00 0x1F".
std::string ShownVr(const char * vr)
{
  const auto printable = [](char c) { return c >= 0x20 && c < 0x7f; };
  if (printable(vr[0]) && printable(vr[1]))
  {
    return "\"" + std::string(vr, 2) + "\"";
  }
  char text[24];
  std::snprintf(text, sizeof(text), "bytes 0x%02X 0x%02X", static_cast<unsigned char>(vr[0]),
                static_cast<unsigned char>(vr[1]));
  return text;
}

/** A text value without its padding (spaces, NULs) at either end. */
std::string Trimmed(std::string text)
{
  const char * padding = " \t\r\n";
  const auto isPadding = [padding](char c) { return c == '\0' || std::strchr(padding, c) != nullptr; };
  while (!text.empty() && isPadding(text.back()))
  {
    text.pop_back();
  }
  std::size_t first = 0;
  while (first < text.size() && isPadding(text[first]))
  {
    ++first;
  }
  return text.substr(first);
}

bool IsSyntax(const std::string & uid, const char * syntax)
{
  return uid == syntax;
}

// The prefix ends in a dot and takes in the whole JPEG and MPEG family; the single UID beside it
// is RLE. The deflated syntax belongs neither here nor in IsNativeSyntax, so callers test for it
// separately.
bool IsCompressedSyntax(const std::string & uid)
{
  return uid.rfind("1.2.840.10008.1.2.4.", 0) == 0 || uid == "1.2.840.10008.1.2.5";
}

bool IsNativeSyntax(const std::string & uid)
{
  return uid == "1.2.840.10008.1.2" || uid == "1.2.840.10008.1.2.1" || uid == "1.2.840.10008.1.2.2";
}

} // namespace

// An element outside the table is named by its number alone, and Rows becomes "(0028,0010) Rows".
// The loop does not stop at a match, so a tag listed twice would have both names appended.
std::string DicomElementName(std::uint16_t group, std::uint16_t element)
{
  struct Known
  {
    std::uint16_t group, element;
    const char * name;
  };
  static const Known known[] = {
    { 0x0002, 0x0000, "File Meta Information Group Length" },
    { 0x0002, 0x0010, "Transfer Syntax UID" },
    { 0x0008, 0x0010, "Recognition Code" },
    { 0x0008, 0x0016, "SOP Class UID" },
    { 0x0008, 0x103e, "Series Description" },
    { 0x0020, 0x000e, "Series Instance UID" },
    { 0x0020, 0x0013, "Instance Number" },
    { 0x0020, 0x0032, "Image Position (Patient)" },
    { 0x0020, 0x0037, "Image Orientation (Patient)" },
    { 0x0018, 0x0050, "Slice Thickness" },
    { 0x0018, 0x0088, "Spacing Between Slices" },
    { 0x0018, 0x1164, "Imager Pixel Spacing" },
    { 0x0028, 0x0030, "Pixel Spacing" },
    { 0x0028, 0x0002, "Samples per Pixel" },
    { 0x0028, 0x0004, "Photometric Interpretation" },
    { 0x0028, 0x0006, "Planar Configuration" },
    { 0x0028, 0x0008, "Number of Frames" },
    { 0x0028, 0x0010, "Rows" },
    { 0x0028, 0x0011, "Columns" },
    { 0x0028, 0x0100, "Bits Allocated" },
    { 0x0028, 0x0101, "Bits Stored" },
    { 0x0028, 0x0102, "High Bit" },
    { 0x0028, 0x0103, "Pixel Representation" },
    { 0x0028, 0x1052, "Rescale Intercept" },
    { 0x0028, 0x1053, "Rescale Slope" },
    { 0x5200, 0x9229, "Shared Functional Groups Sequence" },
    { 0x5200, 0x9230, "Per-frame Functional Groups Sequence" },
    { 0x7fe0, 0x0010, "Pixel Data" },
    { 0xfffe, 0xe000, "Item" },
    { 0xfffe, 0xe00d, "Item Delimitation Item" },
    { 0xfffe, 0xe0dd, "Sequence Delimitation Item" },
  };
  std::string name = "(" + Hex4(group) + "," + Hex4(element) + ")";
  for (const Known & k : known)
  {
    if (k.group == group && k.element == element)
    {
      name += std::string(" ") + k.name;
    }
  }
  return name;
}

// Reading starts on the file itself. m_Source points at a member of this same object, so a plain
// copy of the walk would read through the other object's file.
DicomElementWalk::DicomElementWalk(const std::string & path, DicomHeader & header)
  : m_Path(path)
  , m_File(path)
  , m_Source(&m_File)
  , m_Header(header)
{
}

DicomElementWalk::~DicomElementWalk() = default;

// Keeps the first problem, the one nearest the damaged byte, and ignores later ones. It returns
// false so that a check can report and leave in one statement.
bool DicomElementWalk::Fail(const std::string & problem)
{
  if (m_Problem.empty())
  {
    m_Problem = problem;
  }
  return false;
}

// The byte given is an offset in the current source. After Inflate it cannot be looked up in the
// file, which is why the message then says so.
bool DicomElementWalk::FailAt(const Element & element, const std::string & problem)
{
  const std::string where = m_Source == &m_File ? "" : " of the inflated data set";
  return Fail("element " + DicomElementName(element.group, element.element) + " at byte " + std::to_string(element.at) +
              where + ": " + problem);
}

// The byte order is a parameter and not taken from the header, since the meta header stays little
// endian in a big endian file. The bytes 00 08 give 0x0800 in little endian and 0x0008 in big
// endian.
std::uint16_t DicomElementWalk::Get16(const unsigned char * bytes, bool bigEndian) const
{
  return bigEndian ? static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1])
                   : static_cast<std::uint16_t>(bytes[1] << 8 | bytes[0]);
}

// The upper half is widened before the shift, as a 16-bit value promoted to int could be shifted
// into the sign bit. The little endian bytes 78 56 34 12 give 0x12345678.
std::uint32_t DicomElementWalk::Get32(const unsigned char * bytes, bool bigEndian) const
{
  return bigEndian ? std::uint32_t(Get16(bytes, true)) << 16 | Get16(bytes + 2, true)
                   : std::uint32_t(Get16(bytes + 2, false)) << 16 | Get16(bytes, false);
}

std::string DicomElementWalk::Run()
{
  // Clears what an earlier file left in the caller's header. The problem, the element count and
  // the source are not reset, so one walk object serves one Run.
  m_Header = DicomHeader();
  m_Header.fileSize = m_File.Size();
  m_End = m_Header.fileSize;
  if (!m_File.IsOpen())
  {
    return "it cannot be opened";
  }
  std::uint64_t at = 0;
  unsigned char magic[4];
  // A file shorter than 132 bytes fails this read and is walked from byte 0, like one without a
  // preamble.
  if (m_File.Read(128, magic, 4) && std::memcmp(magic, "DICM", 4) == 0)
  {
    m_Header.preamble = true;
    at = 132;
  }
  unsigned char first[8];
  // Eight bytes are the shortest header an element can have, and enough to tell its group and, in
  // explicit VR, its VR.
  if (!m_File.Read(at, first, 8))
  {
    return "byte " + std::to_string(at) + ": the file ends before its first element";
  }
  if (Get16(first, false) == 0x0002)
  {
    // The order matters: ReadMetaHeader moves `at` to the data set's first byte and sets the
    // deflated flag, and Inflate starts from that byte.
    if (!ReadMetaHeader(at) || (m_Header.deflated && !Inflate(at)))
    {
      return m_Problem;
    }
    if (m_Header.deflated)
    {
      at = 0;
    }
  }
  else
  {
    // A data set without a meta header (after the preamble and "DICM", or from the file's first
    // byte): its first element tells the encoding, as the DICOM library reads it.
    const char vr[3] = { static_cast<char>(first[4]), static_cast<char>(first[5]), 0 };
    m_Header.explicitVr = IsValidVr(vr);
    // Low group numbers give the byte order away. Group 0008 stored as 00 08 reads as 0x0800 in
    // little endian and 0x0008 in big endian, so the file is big endian; stored as 08 00 it fails
    // the first test and is little endian.
    m_Header.bigEndian = Get16(first, false) > 0x00ff && Get16(first, true) <= 0x00ff;
  }
  // CheckImage needs the attributes of the whole data set, whatever their order, so it runs only
  // after a complete walk.
  if (!WalkElements(at, m_End, false, 0, m_Header.explicitVr) || !CheckImage())
  {
    return m_Problem;
  }
  // Tested last, so that a more exact problem met on the walk is the one reported.
  if (!m_Header.preamble && m_Header.fileSize < 132)
  {
    // What is left of a file cut inside its preamble, read as a data set without one.
    return "byte " + std::to_string(m_Header.fileSize) +
           ": the file ends before the preamble and \"DICM\" a DICOM file begins with (132 bytes)";
  }
  return std::string();
}

// Reads elements as long as their group is 0002 and leaves `at` on the first byte after them. The
// announced group length does not steer the loop; it serves only to notice a file that was cut
// short. On success the header's three encoding flags are set, and the rest of the walk depends on
// them.
bool DicomElementWalk::ReadMetaHeader(std::uint64_t & at)
{
  bool syntaxFound = false;
  std::uint64_t announcedEnd = 0; // where (0002,0000) says the meta header ends; 0 without it
  for (;;)
  {
    unsigned char tag[2];
    if (at == m_Header.fileSize)
    {
      // Reaching the end exactly is not reported here, because the checks after the loop can say
      // more precisely what is lacking.
      break;
    }
    if (!m_Source->Read(at, tag, 2))
    {
      return Fail("byte " + std::to_string(at) + ": the file ends inside its file meta header");
    }
    // The group is looked at before the header is parsed, since the element after the meta header
    // may use another encoding, in which explicit VR parsing would fail.
    if (Get16(tag, false) != 0x0002)
    {
      break;
    }
    Element element;
    if (!ReadElementHeader(at, m_Header.fileSize, true, element) || !CheckElement(element, true))
    {
      return false;
    }
    if (element.Undefined() || element.value + element.length > m_Header.fileSize)
    {
      return FailAt(element,
                    "its length of " + std::to_string(element.length) + " bytes runs past the end of the file meta header");
    }
    if (++m_Elements > MaxElements)
    {
      return FailAt(element, "more elements than any file holds");
    }
    if (element.Is(0x0002, 0x0000) && element.length == 4)
    {
      unsigned char value[4];
      if (!m_Source->Read(element.value, value, 4))
      {
        return FailAt(element, "its value cannot be read");
      }
      // The group length counts from the end of its own value. With the element at byte 132 its
      // value lies at 140, so a length of 200 puts the end at 140 + 4 + 200 = 344.
      announcedEnd = element.value + 4 + Get32(value, false);
    }
    if (element.Is(0x0002, 0x0010))
    {
      // Leaves room for a UID of 64 characters and two bytes of padding, and bounds the string
      // allocated below.
      if (element.length > 64 + 2)
      {
        return FailAt(element, "a value of " + std::to_string(element.length) + " bytes; a UID has at most 64");
      }
      std::string uid(element.length, '\0');
      if (!m_Source->Read(element.value, uid.data(), uid.size()))
      {
        return FailAt(element, "its value cannot be read");
      }
      m_Header.transferSyntaxUid = Trimmed(uid);
      syntaxFound = true;
    }
    at = element.value + element.length;
  }
  // A file cut inside or right after its meta header stops the DICOM library's reading of it.
  if (announcedEnd > m_Header.fileSize)
  {
    return Fail("byte " + std::to_string(m_Header.fileSize) + ": the file ends inside its file meta header, which element " +
                DicomElementName(0x0002, 0x0000) + " says ends at byte " + std::to_string(announcedEnd));
  }
  if (!syntaxFound)
  {
    return Fail("the file meta header has no element " + DicomElementName(0x0002, 0x0010));
  }
  if (at == m_Header.fileSize)
  {
    return Fail("byte " + std::to_string(at) + ": the file ends after its file meta header, before its data set");
  }
  const std::string & uid = m_Header.transferSyntaxUid;
  if (!IsNativeSyntax(uid) && !IsSyntax(uid, "1.2.840.10008.1.2.1.99") && !IsCompressedSyntax(uid))
  {
    // The library reads no file of another encoding (a UID a bit off, or none).
    return Fail("element " + DicomElementName(0x0002, 0x0010) + ": \"" + uid.substr(0, 64) +
                "\" names no encoding of DICOM data that the DICOM library reads");
  }
  // Implicit VR belongs to one syntax alone. The compressed and deflated ones are explicit little
  // endian, so neither flag needs a case for them.
  m_Header.explicitVr = !IsSyntax(uid, "1.2.840.10008.1.2");
  m_Header.bigEndian = IsSyntax(uid, "1.2.840.10008.1.2.2");
  m_Header.deflated = IsSyntax(uid, "1.2.840.10008.1.2.1.99");
  return true;
}

// Replaces the source by the inflated data set that begins at `at`. The limit keeps a small file
// from unpacking without bound: 1 MiB of deflated data may grow to 64 + 1024 = 1088 MiB.
bool DicomElementWalk::Inflate(std::uint64_t at)
{
  // As much as compressed pixel data may announce for its bytes.
  const std::uint64_t limit = CompressedFloor + (m_Header.fileSize - at) * MaxCompressionRatio;
  auto inflated = std::make_unique<DicomInflatedBytes>(m_Path, at, limit);
  if (!inflated->IsOpen())
  {
    return Fail("byte " + std::to_string(at) + ": " + inflated->Problem());
  }
  // The end and the source change together, because each bounds check compares an offset in one
  // with the other. Run then restarts at offset 0.
  m_End = inflated->Size();
  m_Inflated = std::move(inflated);
  m_Source = m_Inflated.get();
  return true;
}

// Parses one header and finds where the value begins. Implicit VR has tag and 4-byte length, so
// the value is at +8; explicit VR has tag, VR and 2-byte length, also +8; the long form has two
// reserved bytes and a 4-byte length, so +12. Only the header is checked against `end`; whether
// the value fits is for the caller to test.
bool DicomElementWalk::ReadElementHeader(std::uint64_t at, std::uint64_t end, bool explicitVr, Element & element)
{
  unsigned char bytes[12];
  if (at + 8 > end || !m_Source->Read(at, bytes, 8))
  {
    return Fail("byte " + std::to_string(at) + ": " + (end == m_End ? Whole() : "the item holding it") +
                " ends inside the header of an element");
  }
  // The meta header is explicit little endian whatever the data set's syntax.
  const bool bigEndian = m_Header.bigEndian && Get16(bytes, false) != 0x0002;
  element.at = at;
  element.group = Get16(bytes, bigEndian);
  element.element = Get16(bytes + 2, bigEndian);
  // An empty VR is how CheckElement later recognises an element read without one.
  element.vr[0] = element.vr[1] = 0;
  // Items and delimiters carry no VR even in an explicit VR file, so they take the short path in
  // both encodings.
  if (element.group == 0xfffe || !explicitVr)
  {
    element.length = Get32(bytes + 4, bigEndian);
    element.value = at + 8;
    return true;
  }
  element.vr[0] = static_cast<char>(bytes[4]);
  element.vr[1] = static_cast<char>(bytes[5]);
  if (!IsValidVr(element.vr))
  {
    return FailAt(element, ShownVr(element.vr) + " is no value representation");
  }
  if (HasLongLength(element.vr))
  {
    if (at + 12 > end || !m_Source->Read(at + 8, bytes + 8, 4))
    {
      return Fail("byte " + std::to_string(at) + ": " + (end == m_End ? Whole() : "the item holding it") +
                  " ends inside the header of element " + DicomElementName(element.group, element.element));
    }
    element.length = Get32(bytes + 8, bigEndian);
    element.value = at + 12;
  }
  else
  {
    // A 16-bit length reaches 65535 at most, so a VR of this form can never have the undefined
    // length.
    element.length = Get16(bytes + 6, bigEndian);
    element.value = at + 8;
  }
  return true;
}

// Walks the elements from `at` to `end`, or to an item delimiter when `delimited` is set, and
// leaves `at` behind the last byte used. Depth 0 is the data set itself; deeper calls come from
// WalkItems, one per item. Only depth 0 fills the header's main fields, so an icon's Rows cannot
// replace the image's; nested values are offered to the functional groups instead.
bool DicomElementWalk::WalkElements(std::uint64_t & at, std::uint64_t end, bool delimited, unsigned int depth,
                                    bool explicitVr)
{
  const bool topLevel = depth == 0;
  const std::string where = end == m_End ? Whole() : "the item or sequence holding it";
  // The tags of the elements the readers take an image from, each given once: the library keeps
  // one of two alike, which need not be the one the walk took.
  std::set<std::uint32_t> tags;
  for (;;)
  {
    // Equality is enough: headers and values are checked against `end` before `at` moves past
    // them, so it cannot jump over the end.
    if (at == end)
    {
      if (delimited)
      {
        return Fail("byte " + std::to_string(at) + ": an item of undefined length ends without its delimiter");
      }
      return true;
    }
    Element element;
    if (!ReadElementHeader(at, end, explicitVr, element))
    {
      return false;
    }
    // The count is shared by all depths and by items and fragments, so it bounds the work for the
    // whole file at 4194304 steps.
    if (++m_Elements > MaxElements)
    {
      return FailAt(element, "more elements than any file holds");
    }
    if (element.Is(0xfffe, 0xe00d))
    {
      if (!delimited)
      {
        return FailAt(element, "an item delimiter outside an item of undefined length");
      }
      at = element.value;
      return true;
    }
    if (element.group == 0xfffe)
    {
      return FailAt(element, "an item or delimiter where an element was expected");
    }
    const bool taken = element.group == 0x0008 || element.group == 0x0018 || element.group == 0x0020 ||
                       element.group == 0x0028 || element.Is(0x7fe0, 0x0010);
    // Tag and element are packed into one key, so (0028,0010) becomes 0x00280010, and insert
    // reports false for a key already there. Nested elements are left out, as each item may hold
    // the same ones.
    if (topLevel && taken && !tags.insert(std::uint32_t(element.group) << 16 | element.element).second)
    {
      return FailAt(element, "an element given a second time in the data set");
    }
    if (topLevel && element.group == 0x0002)
    {
      // The file meta header comes first, whole: such an element further on is damage (a meta header
      // whose first tag was changed is read as a data set, as the library reads it).
      return FailAt(element, "an element of the file meta header inside the data set");
    }
    // Comes before any use of the value, so the code below can rely on the VR and length agreeing
    // with the rules.
    if (!CheckElement(element, topLevel))
    {
      return false;
    }
    const bool pixelData = element.Is(0x7fe0, 0x0010);
    const bool sequence = std::strncmp(element.vr, "SQ", 2) == 0;
    const bool unknown = std::strncmp(element.vr, "UN", 2) == 0;
    if (element.Undefined())
    {
      // The end of such a value is unknown until its delimiter is found. The nested walk moves
      // this offset along, and it becomes the next element's position.
      std::uint64_t inside = element.value;
      if (pixelData)
      {
        std::uint64_t fragments = 0;
        std::uint64_t bytes = 0;
        if (!WalkFragments(inside, end, element, fragments, bytes))
        {
          return false;
        }
        if (topLevel) // not an icon's
        {
          m_Header.pixelData = true;
          m_Header.encapsulated = true;
          m_Header.pixelDataOffset = element.value;
          m_Header.pixelDataLength = bytes;
          m_Header.fragments = fragments;
        }
      }
      else if (sequence || unknown || !explicitVr)
      {
        // A value of VR UN and undefined length is a sequence in implicit VR little endian.
        if (!WalkItems(element, inside, end, true, depth + 1, explicitVr && !unknown))
        {
          return false;
        }
      }
      else
      {
        return FailAt(element, "a length left undefined on VR " + ShownVr(element.vr) +
                                 ", which only sequences and compressed pixel data may have");
      }
      at = inside;
      continue;
    }
    // The header was checked to end at or before `end`, so the subtraction cannot go below zero,
    // while adding the length first could not be trusted to stay in range by itself.
    if (element.length > end - element.value)
    {
      if (pixelData && topLevel && end == m_End)
      {
        return FailAt(element, "the file ends before its pixel data does: " + std::to_string(end - element.value) + " of " +
                                 std::to_string(element.length) + " bytes are there");
      }
      return FailAt(element, "its length of " + std::to_string(element.length) + " bytes runs past the end of " + where +
                               " (" + std::to_string(end - element.value) + " bytes left)");
    }
    const std::uint64_t next = element.value + element.length;
    bool itemsInside = sequence;
    // An item header takes eight bytes, so a shorter value cannot hold one. Pixel data is left out
    // because its first bytes could look like an item tag by chance.
    if (!sequence && (unknown || !explicitVr) && element.length >= 8 && !pixelData)
    {
      // In implicit VR (and in values of VR UN) a sequence shows by its first item.
      unsigned char start[4];
      itemsInside = m_Source->Read(element.value, start, 4) && Get16(start, m_Header.bigEndian && explicitVr) == 0xfffe &&
                    Get16(start + 2, m_Header.bigEndian && explicitVr) == 0xe000;
    }
    if (topLevel && element.Is(0x0008, 0x0010) && element.length != 0)
    {
      // Recognition Code, which ACR-NEMA files hold: the DICOM library takes a data set holding one
      // for such a file and stops the process where the value does not begin as theirs does.
      char code[8] = {};
      // Seven bytes are the length of the shorter accepted code. The buffer starts as zeros, so a
      // 7-byte value is compared with a zero in eighth place, while a longer one such as "ACR-NEMA
      // 2.0" is judged by its first eight characters.
      const bool read = !itemsInside && !element.Undefined() && element.length >= 7 &&
                        m_Source->Read(element.value, code, std::min<std::uint64_t>(element.length, 8));
      if (!read || (std::strncmp(code, "ACR-NEMA", 8) != 0 && std::strncmp(code, "ACRNEMA", 7) != 0))
      {
        return FailAt(element, "a value that is no ACR-NEMA recognition code, on which the DICOM library stops");
      }
    }
    if (itemsInside)
    {
      std::uint64_t inside = element.value;
      // The sequence's own end is the limit, so no item inside can reach into the element that
      // follows.
      if (!WalkItems(element, inside, next, false, depth + 1, explicitVr && !unknown))
      {
        return false;
      }
    }
    else if (topLevel)
    {
      if (pixelData)
      {
        // Only the place and length are noted. The walk then jumps over the value, so its cost
        // does not grow with the size of the image.
        m_Header.pixelData = true;
        m_Header.pixelDataOffset = element.value;
        m_Header.pixelDataLength = element.length;
      }
      else if (!TakeValue(element))
      {
        return false;
      }
    }
    else if (!TakeFunctionalGroupValue(element))
    {
      return false;
    }
    at = next;
  }
}

// Walks the items of one sequence and hands the content of each to WalkElements, with `at` and
// `delimited` working as they do there. While it runs, m_Steps holds the path of sequences and
// item numbers from the data set down to here, by which TakeFunctionalGroupValue knows where a
// value lies.
bool DicomElementWalk::WalkItems(const Element & sequence, std::uint64_t & at, std::uint64_t end, bool delimited,
                                 unsigned int depth, bool explicitVr)
{
  // Each level costs two nested calls, so this limit keeps a file's nesting from exhausting the
  // stack. It stands before the step is recorded, so nothing has to be undone on failure.
  if (depth > MaxDepth)
  {
    return Fail("byte " + std::to_string(at) + ": sequences nested more than " + std::to_string(MaxDepth) + " deep");
  }
  // The sequence and item the walk is in, while it is in them.
  struct Inside
  {
    std::vector<Step> & steps;
    Inside(std::vector<Step> & s, std::uint32_t tag)
      : steps(s)
    {
      steps.push_back({ tag, 0 });
    }
    // Removing the step in a destructor covers the many early returns below, failures included.
    ~Inside() { steps.pop_back(); }
  } inside(m_Steps, std::uint32_t(sequence.group) << 16 | sequence.element);
  for (std::uint64_t index = 0;; ++index)
  {
    // The last step is this sequence's again each time round, because deeper sequences have
    // removed theirs on return. Items count from 0, so item k of the per-frame sequence is frame
    // k.
    m_Steps.back().item = index;
    if (at == end)
    {
      if (delimited)
      {
        return Fail("byte " + std::to_string(at) + ": a sequence of undefined length ends without its delimiter");
      }
      return true;
    }
    Element item;
    if (!ReadElementHeader(at, end, false, item))
    {
      return false;
    }
    if (++m_Elements > MaxElements)
    {
      return FailAt(item, "more items than any file holds");
    }
    if (item.Is(0xfffe, 0xe0dd))
    {
      if (!delimited)
      {
        return FailAt(item, "a sequence delimiter in a sequence of defined length");
      }
      at = item.value;
      return true;
    }
    if (!item.Is(0xfffe, 0xe000))
    {
      return FailAt(item, "an element where an item of a sequence was expected");
    }
    std::uint64_t within = item.value;
    if (item.Undefined())
    {
      // An item of undefined length may run at most to the end of its sequence. WalkElements
      // leaves `within` behind the delimiter, where the next item starts.
      if (!WalkElements(within, end, true, depth, explicitVr))
      {
        return false;
      }
      at = within;
      continue;
    }
    if (item.length > end - item.value)
    {
      return FailAt(item, "its length of " + std::to_string(item.length) + " bytes runs past the end of " +
                            (end == m_End ? Whole() : "its sequence") + " (" + std::to_string(end - item.value) +
                            " bytes left)");
    }
    if (!WalkElements(within, item.value + item.length, false, depth, explicitVr))
    {
      return false;
    }
    at = item.value + item.length;
  }
}

// Steps over the items of compressed pixel data without reading their content: first the offset
// table, which may be empty, then the fragments, up to a sequence delimiter. `bytes` adds up the
// lengths of all items, the table's among them.
bool DicomElementWalk::WalkFragments(std::uint64_t & at, std::uint64_t end, const Element & pixelData,
                                     std::uint64_t & fragments, std::uint64_t & bytes)
{
  std::uint64_t items = 0;
  bytes = 0;
  for (;;)
  {
    unsigned char header[8];
    if (at + 8 > end || !m_Source->Read(at, header, 8))
    {
      return FailAt(pixelData, "byte " + std::to_string(at) + ": the file ends inside its fragments");
    }
    const bool bigEndian = m_Header.bigEndian;
    const std::uint16_t group = Get16(header, bigEndian);
    const std::uint16_t element = Get16(header + 2, bigEndian);
    const std::uint32_t length = Get32(header + 4, bigEndian);
    if (++m_Elements > MaxElements)
    {
      return FailAt(pixelData, "more fragments than any file holds");
    }
    if (group == 0xfffe && element == 0xe0dd)
    {
      at += 8;
      break;
    }
    if (group != 0xfffe || element != 0xe000)
    {
      return FailAt(pixelData, "byte " + std::to_string(at) + ": element " + DicomElementName(group, element) +
                                 " where a fragment was expected");
    }
    // Fragments must state their length. The undefined mark is tested first, although as a number
    // it would exceed what is left of most files anyway.
    if (length == UndefinedLength || length > end - (at + 8))
    {
      return FailAt(pixelData, "its fragment at byte " + std::to_string(at) + " of " + std::to_string(length) +
                                 " bytes runs past the end of the file (" + std::to_string(end - (at + 8)) + " bytes left)");
    }
    ++items;
    bytes += length;
    // The length is widened first, as 8 + length in 32 bits would wrap: 0xFFFFFFFE would give 6
    // and send the walk into the middle of the fragment.
    at += 8 + std::uint64_t(length);
  }
  if (items == 0)
  {
    return FailAt(pixelData, "its fragments lack the offset table that comes first");
  }
  // The offset table is not a fragment, so four items mean three fragments. The test above keeps
  // this from going below zero.
  fragments = items - 1;
  return true;
}

std::string DicomElementWalk::Whole() const
{
  return m_Header.deflated ? "the inflated data set" : "the file";
}

// Applies the rules for VR, value length and library support to one element without reading its
// value. The first two hold at any depth, the last only at the top of the data set.
bool DicomElementWalk::CheckElement(const Element & element, bool topLevel)
{
  const bool explicitVr = element.vr[0] != '\0';
  if (explicitVr)
  {
    const std::string problem = CheckDicomElementVr(element.group, element.element, element.vr);
    if (!problem.empty())
    {
      return FailAt(element, problem);
    }
  }
  // A value of unknown VR is read by the dictionary's, as is every value in implicit VR.
  const char * dictionary = DicomUsedElementVr(element.group, element.element);
  // The file's own VR counts unless it is UN or absent. Rows in implicit VR is therefore judged as
  // US, and a length of 3 is refused; an element not in the dictionary table yields null here and
  // goes without a length check.
  const char * vr = explicitVr && std::strncmp(element.vr, "UN", 2) != 0 ? element.vr : dictionary;
  if (vr != nullptr && !element.Undefined())
  {
    const std::string problem = CheckDicomBinaryLength(vr, element.length);
    if (!problem.empty())
    {
      return FailAt(element, problem);
    }
  }
  const std::string unreadable = topLevel ? DicomLibraryUnreadableVr(element.group, element.element, element.vr) : "";
  if (!unreadable.empty())
  {
    return FailAt(element, "a value of VR \"" + unreadable +
                             "\", which the DICOM library cannot read (it stops the process on public elements of VR "
                             "OD, OL, OV, SV and UV)");
  }
  return true;
}

bool DicomElementWalk::ReadText(const Element & element, std::string & value)
{
  // Checked before the string is sized, so a length taken from a damaged file cannot cause a large
  // allocation.
  if (element.length > MaxTakenText)
  {
    return FailAt(element, "a value of " + std::to_string(element.length) + " bytes, far longer than it can be");
  }
  value.assign(element.length, '\0');
  if (!m_Source->Read(element.value, value.data(), value.size()))
  {
    return FailAt(element, "its value cannot be read");
  }
  value = Trimmed(value);
  return true;
}

// Stores one value from the top of the data set, if it is one the header has a field for. Number
// of Frames has rules of its own and comes first, then the texts, then geometry values without a
// field, then the 16-bit numbers. Elements that match none of these are accepted and left unread.
bool DicomElementWalk::TakeValue(const Element & element)
{
  if (element.group != 0x0008 && element.group != 0x0018 && element.group != 0x0020 && element.group != 0x0028)
  {
    return true;
  }
  struct Text
  {
    std::uint16_t group, element;
    // A pointer to member lets one loop fill whichever field belongs to the tag, so another text
    // attribute takes just one more row.
    std::string DicomHeader::*field;
  };
  static const Text texts[] = {
    { 0x0008, 0x0016, &DicomHeader::sopClassUid },
    { 0x0020, 0x000e, &DicomHeader::seriesInstanceUid },
    { 0x0008, 0x103e, &DicomHeader::seriesDescription },
    { 0x0020, 0x0013, &DicomHeader::instanceNumber },
    { 0x0020, 0x0032, &DicomHeader::imagePosition },
    { 0x0020, 0x0037, &DicomHeader::imageOrientation },
    { 0x0028, 0x1052, &DicomHeader::rescaleIntercept },
    { 0x0028, 0x1053, &DicomHeader::rescaleSlope },
    { 0x0028, 0x0004, &DicomHeader::photometricInterpretation },
    { 0x0028, 0x0030, &DicomHeader::pixelSpacing },
    { 0x0018, 0x1164, &DicomHeader::imagerPixelSpacing },
    { 0x0018, 0x0050, &DicomHeader::sliceThickness },
    { 0x0018, 0x0088, &DicomHeader::spacingBetweenSlices },
  };
  struct Number
  {
    std::uint16_t group, element;
    unsigned int DicomHeader::*field;
  };
  static const Number numbers[] = {
    { 0x0028, 0x0002, &DicomHeader::samplesPerPixel },
    { 0x0028, 0x0006, &DicomHeader::planarConfiguration },
    { 0x0028, 0x0010, &DicomHeader::rows },
    { 0x0028, 0x0011, &DicomHeader::columns },
    { 0x0028, 0x0100, &DicomHeader::bitsAllocated },
    { 0x0028, 0x0101, &DicomHeader::bitsStored },
    { 0x0028, 0x0102, &DicomHeader::highBit },
    { 0x0028, 0x0103, &DicomHeader::pixelRepresentation },
  };
  // The decimal strings an image's geometry is taken from hold what they promise, or the file is
  // read with a wrong geometry.
  const bool geometry = IsDicomGeometryElement(element.group, element.element);
  // Pixel Spacing, Image Position and Orientation (Patient), Rescale Intercept and Slope: where an
  // image has them, they hold a value. The readers take an empty one for a missing one, and put one
  // of their own in its place (1 mm, a slope of 1) without a word.
  const bool required = element.Is(0x0028, 0x0030) || element.Is(0x0020, 0x0032) || element.Is(0x0020, 0x0037) ||
                        element.Is(0x0028, 0x1052) || element.Is(0x0028, 0x1053);
  // Reads straight into the header's field, so a text refused for being malformed is still in the
  // header afterwards. The checks run on the trimmed value, which makes one of nothing but spaces
  // count as empty.
  const auto readChecked = [this, &element, geometry, required](std::string & value) {
    if (!ReadText(element, value))
    {
      return false;
    }
    if (required && value.empty())
    {
      return FailAt(element, "an empty value, where the image's value belongs: the readers would put one of their own "
                             "in its place");
    }
    const std::string problem = geometry ? CheckDicomGeometryValue(element.group, element.element, value) : "";
    return problem.empty() || FailAt(element, problem);
  };
  if (element.Is(0x0028, 0x0008))
  {
    // Number of Frames: a whole number of at least 1 (empty: one frame).
    std::string value;
    if (!ReadText(element, value))
    {
      return false;
    }
    if (value.empty())
    {
      return true;
    }
    // A leading plus is allowed, so "+12" gives 12, while a minus or a decimal point fails the
    // digit test. Twelve digits always fit 64 bits, so std::stoull below cannot throw.
    const std::string digits = value[0] == '+' ? value.substr(1) : value;
    if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos)
    {
      return FailAt(element, "\"" + value + "\" is not a whole number of frames");
    }
    m_Header.frames = std::stoull(digits);
    if (m_Header.frames == 0)
    {
      return FailAt(element, "0 frames");
    }
    return true;
  }
  for (const Text & text : texts)
  {
    if (element.Is(text.group, text.element))
    {
      return readChecked(m_Header.*text.field);
    }
  }
  if (geometry)
  {
    // This geometry element has no field in the header: its text is checked and then dropped. The
    // loop above must come first, or the elements with a field would be lost here.
    std::string value;
    return readChecked(value);
  }
  for (const Number & number : numbers)
  {
    if (element.Is(number.group, number.element))
    {
      unsigned char bytes[2];
      // The earlier length check accepts any multiple of 2 bytes for US. Here there must be
      // exactly one number, so a value of 4 bytes is refused.
      if (element.length != 2 || !m_Source->Read(element.value, bytes, 2))
      {
        return FailAt(element,
                      "a value of " + std::to_string(element.length) + " bytes, where one number of 2 bytes belongs");
      }
      m_Header.*number.field = Get16(bytes, m_Header.bigEndian);
      if (element.Is(0x0028, 0x0101))
      {
        // Records that the element was present, so that CheckImage can tell a missing Bits Stored,
        // which gets a default, from one given as 0, which is refused.
        m_SeenBitsStored = true;
      }
      if (element.Is(0x0028, 0x0102))
      {
        m_SeenHighBit = true;
      }
      return true;
    }
  }
  return true;
}

// Keeps a frame's position, orientation or pixel spacing, recognised by the path in m_Steps. With
// steps (0x52009230, item 4) and (0x00209113, item 0), the element (0020,0032) goes to
// framePositions[4], and messages call it frame 5. Anything elsewhere in the nesting returns true
// and is ignored.
bool DicomElementWalk::TakeFunctionalGroupValue(const Element & element)
{
  // Functional group sequence > its item (shared, or frame k's) > a macro's sequence > its item.
  if (m_Steps.size() != 2 || !IsDicomGeometryElement(element.group, element.element))
  {
    return true;
  }
  const std::uint32_t groups = m_Steps[0].sequence;
  const std::uint32_t macro = m_Steps[1].sequence;
  // The constants are group and element packed into 32 bits, as WalkItems records them. Only the
  // first item of the inner sequence is used.
  if ((groups != 0x52009229 && groups != 0x52009230) || m_Steps[1].item != 0)
  {
    return true;
  }
  DicomHeader::FunctionalGroups & found = m_Header.functionalGroups;
  const bool shared = groups == 0x52009229;
  const std::uint64_t frame = m_Steps[0].item;
  if (shared && frame != 0)
  {
    return true;
  }
  std::vector<std::string> * perFrame = nullptr;
  std::string * sharedValue = nullptr;
  if (macro == 0x00209113 && element.Is(0x0020, 0x0032)) // Plane Position Sequence
  {
    // A position has no shared field, so one found in the shared groups leaves both pointers null
    // and is passed over below.
    perFrame = shared ? nullptr : &found.framePositions;
  }
  else if (macro == 0x00209116 && element.Is(0x0020, 0x0037)) // Plane Orientation Sequence
  {
    perFrame = &found.frameOrientations;
    sharedValue = &found.sharedOrientation;
  }
  else if (macro == 0x00289110 && element.Is(0x0028, 0x0030)) // Pixel Measures Sequence
  {
    perFrame = &found.framePixelSpacings;
    sharedValue = &found.sharedPixelSpacing;
  }
  if (shared ? sharedValue == nullptr : perFrame == nullptr)
  {
    return true;
  }
  std::string value;
  if (!ReadText(element, value))
  {
    return false;
  }
  const std::string problem = CheckDicomGeometryValue(element.group, element.element, value);
  if (!problem.empty())
  {
    return FailAt(element, problem + (shared ? " (in the shared functional groups)"
                                             : " (in the functional groups of frame " + std::to_string(frame + 1) + ")"));
  }
  if (shared)
  {
    *sharedValue = value;
    return true;
  }
  // Frames skipped so far get empty entries. The index counts items really walked, so MaxElements
  // bounds the growth. A list ends at the last frame that gave a value and can be shorter than the
  // number of frames, so check its size before indexing.
  if (perFrame->size() <= frame)
  {
    perFrame->resize(frame + 1);
  }
  (*perFrame)[frame] = value;
  return true;
}

// Compares the collected attributes with each other and with the pixel data's length. The order is
// part of the logic, since the later sums depend on the earlier refusals of zeros and odd sizes.
// It also writes defaults for missing Bits Stored and High Bit into the header.
bool DicomElementWalk::CheckImage()
{
  DicomHeader & h = m_Header;
  if (!h.pixelData)
  {
    // A data set that describes no image at all is accepted; it is the description without its
    // pixels that is refused.
    if (h.rows != 0 || h.columns != 0)
    {
      return Fail("element " + DicomElementName(0x7fe0, 0x0010) +
                  ": missing, though Rows and Columns describe an image of " + std::to_string(h.columns) + " x " +
                  std::to_string(h.rows) + " pixels");
    }
    return true;
  }
  const auto name = [](std::uint16_t element) { return "element " + DicomElementName(0x0028, element) + ": "; };
  if (h.rows == 0 || h.columns == 0)
  {
    return Fail(name(h.rows == 0 ? 0x0010 : 0x0011) + "missing or 0, though the file holds pixel data");
  }
  if (h.bitsAllocated != 1 && h.bitsAllocated != 8 && h.bitsAllocated != 16 && h.bitsAllocated != 32 &&
      h.bitsAllocated != 64)
  {
    return Fail(name(0x0100) + std::to_string(h.bitsAllocated) +
                " is no size pixels are stored in (1, 8, 16, 32 or 64 bits)");
  }
  if (!m_SeenBitsStored)
  {
    h.bitsStored = h.bitsAllocated;
  }
  if (h.bitsStored == 0 || h.bitsStored > h.bitsAllocated)
  {
    return Fail(name(0x0101) + std::to_string(h.bitsStored) + " bits of the " + std::to_string(h.bitsAllocated) +
                " that Bits Allocated gives");
  }
  if (!m_SeenHighBit)
  {
    // Must follow the check that Bits Stored is not 0, or the subtraction would wrap. With 12 bits
    // stored the default is 11.
    h.highBit = h.bitsStored - 1;
  }
  // With 12 bits stored in 16, a High Bit of 11 or 15 passes, 10 leaves too few bits below it, and
  // 16 lies outside the word.
  if (h.highBit + 1 < h.bitsStored || h.highBit >= h.bitsAllocated)
  {
    return Fail(name(0x0102) + std::to_string(h.highBit) + " does not fit " + std::to_string(h.bitsStored) +
                " bits stored in " + std::to_string(h.bitsAllocated) + " allocated");
  }
  if (h.pixelRepresentation > 1)
  {
    return Fail(name(0x0103) + std::to_string(h.pixelRepresentation) + " is neither 0 (unsigned) nor 1 (signed)");
  }
  if (h.samplesPerPixel == 0 || h.samplesPerPixel > 4)
  {
    return Fail(name(0x0002) + std::to_string(h.samplesPerPixel) + " samples; 1, 3 or 4 are possible");
  }
  const std::string & photometric = h.photometricInterpretation;
  // 0 stands for an interpretation this list does not know, or none given; the comparison below is
  // then skipped instead of refusing the file.
  const unsigned int samplesOfPhotometric = photometric == "MONOCHROME1" || photometric == "MONOCHROME2" ||
                                                photometric == "PALETTE COLOR"
                                              ? 1
                                            : photometric == "RGB" || photometric.rfind("YBR_", 0) == 0 ? 3
                                            : photometric == "ARGB" || photometric == "CMYK"            ? 4
                                                                                                        : 0;
  if (samplesOfPhotometric != 0 && samplesOfPhotometric != h.samplesPerPixel)
  {
    return Fail(name(0x0002) + std::to_string(h.samplesPerPixel) + " samples, where Photometric Interpretation \"" +
                photometric + "\" has " + std::to_string(samplesOfPhotometric));
  }
  if (h.samplesPerPixel > 1 && h.planarConfiguration > 1)
  {
    return Fail(name(0x0006) + std::to_string(h.planarConfiguration) + " is neither 0 nor 1");
  }
  const std::string libraryProblem = CheckDicomLibraryLimits(h);
  if (!libraryProblem.empty())
  {
    return Fail(libraryProblem);
  }
  // Rows and Columns come from 16-bit values, samples are at most 4 and bits at most 64, so the
  // product stays within 2^40. None of the factors can still be 0 here, which the division below
  // needs.
  const std::uint64_t frameBits = std::uint64_t(h.rows) * h.columns * h.samplesPerPixel * h.bitsAllocated;
  // Dividing the maximum avoids the multiplication that could overflow, and has to come before
  // NativePixelDataBytes multiplies by the frames.
  if (h.frames > std::numeric_limits<std::uint64_t>::max() / frameBits)
  {
    return Fail(name(0x0008) + std::to_string(h.frames) + " frames of " + std::to_string(h.columns) + " x " +
                std::to_string(h.rows) + " pixels are more than any file holds");
  }
  const std::uint64_t expected = h.NativePixelDataBytes();
  const std::string announced = "Rows, Columns, Samples per Pixel, Bits Allocated and Number of Frames announce " +
                                std::to_string(expected);
  const std::string pixelName = "element " + DicomElementName(0x7fe0, 0x0010) + " at byte ";
  if (h.encapsulated)
  {
    if (IsNativeSyntax(h.transferSyntaxUid))
    {
      return Fail(pixelName + std::to_string(h.pixelDataOffset) +
                  ": fragments of compressed data in a file of the "
                  "uncompressed transfer syntax " +
                  h.transferSyntaxUid);
    }
    // A frame takes at least one fragment. More fragments than frames are accepted, because a
    // frame may be split over several.
    if (h.frames > h.fragments)
    {
      return Fail(name(0x0008) + std::to_string(h.frames) + " frames, but the pixel data holds only " +
                  std::to_string(h.fragments) + " fragments");
    }
    // The first comparison keeps the subtraction from wrapping. With 1 MiB of compressed bytes an
    // image of about 1088 MiB still passes; beyond that the announced size is taken as damage,
    // before a reader allocates memory for it.
    if (expected > CompressedFloor && (expected - CompressedFloor) / MaxCompressionRatio > h.pixelDataLength)
    {
      return Fail(pixelName + std::to_string(h.pixelDataOffset) + ": " + std::to_string(h.pixelDataLength) +
                  " bytes of compressed data, where " + announced + " bytes, more than they can hold");
    }
    return true;
  }
  // The counterpart of the test above: a compressed syntax demands fragments, so pixel data with a
  // defined length contradicts it.
  if (IsCompressedSyntax(h.transferSyntaxUid))
  {
    return Fail(pixelName + std::to_string(h.pixelDataOffset) + ": not in fragments, as the compressed transfer syntax " +
                h.transferSyntaxUid + " needs");
  }
  // Native data holds at least what it announces; the DICOM library reads the announced bytes of
  // longer data (padded, or followed by bytes no attribute speaks of) and leaves the rest.
  if (h.pixelDataLength < expected)
  {
    return Fail(pixelName + std::to_string(h.pixelDataOffset) + ": " + std::to_string(h.pixelDataLength) + " bytes, where " +
                announced);
  }
  return true;
}

} // namespace tarvic
