// Damage of DICOM files by their elements: a VR other than the dictionary's, a value of a length
// its VR does not allow, a Pixel Spacing of no size.
#include "tarvicStructureDamage.h"

#include "tarvicDicomElements.h"

#include <cstdio>
#include <vector>

namespace tarvic::testing
{
namespace
{

// VrDamage draws from this list with equal chance and takes its length by sizeof, so a VR added
// here joins the draw at once. Each entry must be two characters long, as Rewrite sets the length
// field at a fixed offset behind it.
const char * const Vrs[] = { "AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD", "FL", "IS", "LO", "LT",
                             "OB", "OD", "OF", "OL", "OV", "OW", "PN", "SH", "SL", "SQ", "SS", "ST",
                             "SV", "TM", "UC", "UI", "UL", "UN", "UR", "US", "UT", "UV" };

// Tells which explicit VR header Rewrite must lay out. The VRs listed here have 12 bytes: tag, VR,
// two reserved bytes and a 4-byte length. The others have 8: tag, VR and a 2-byte length. A long
// VR missing from the list would get a header that readers take apart at the wrong offsets.
bool LongVr(const std::string & vr)
{
  for (const char * known : { "OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV" })
  {
    if (vr == known)
    {
      return true;
    }
  }
  return false;
}

/** The elements the readers take the image's description and place from: the meta header, the
 *  SOP class, the image plane and pixel description, the rescale and the pixel data. */
bool ReadElement(const DicomElement & element)
{
  // The whole meta header counts, whatever the element number, so the table below needs no entry
  // of group 0002.
  if (element.group == 0x0002)
  {
    return true;
  }
  const struct
  {
    std::uint16_t group;
    std::uint16_t element;
  } read[] = { { 0x0008, 0x0016 }, { 0x0018, 0x0050 }, { 0x0020, 0x000E }, { 0x0020, 0x0013 }, { 0x0020, 0x0032 },
               { 0x0020, 0x0037 }, { 0x0028, 0x0002 }, { 0x0028, 0x0004 }, { 0x0028, 0x0008 }, { 0x0028, 0x0010 },
               { 0x0028, 0x0011 }, { 0x0028, 0x0030 }, { 0x0028, 0x0100 }, { 0x0028, 0x0101 }, { 0x0028, 0x0102 },
               { 0x0028, 0x0103 }, { 0x0028, 0x1050 }, { 0x0028, 0x1051 }, { 0x0028, 0x1052 }, { 0x0028, 0x1053 },
               { 0x7FE0, 0x0010 } };
  for (const auto & r : read)
  {
    if (element.Is(r.group, r.element))
    {
      return true;
    }
  }
  return false;
}

// The text is 11 characters long, as in "(0028,0030)", and fits the buffer with its terminator.
std::string Tag(const DicomElement & element)
{
  char text[16];
  std::snprintf(text, sizeof(text), "(%04X,%04X)", element.group, element.element);
  return text;
}

// Overwrites `width` bytes in place, lowest byte first, and never lengthens the string, so callers
// append zeros first. The value 300 with width 2 becomes the bytes 2C 01.
void PutLittle(std::string & bytes, std::size_t at, std::uint64_t value, unsigned width)
{
  for (unsigned k = 0; k < width; ++k)
  {
    bytes[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
  }
}

/** An element of the walk of defined length in the data set (or meta header), with its VR named:
 *  most often one the readers use. */
const DicomElement * ChooseElement(const DicomElements & walk, const std::string & bytes, MutationRandom & random,
                                   bool (*fits)(const DicomElement &))
{
  std::vector<const DicomElement *> read;
  std::vector<const DicomElement *> any;
  for (const DicomElement & element : walk.elements)
  {
    // An element whose value runs past the end of the file is passed over too, since the callers
    // copy and replace the whole value. A null `fits` sets no further condition.
    if (element.depth != 0 || element.vr.empty() || element.length == 0xFFFFFFFFu ||
        element.valueAt + element.length > bytes.size() || (fits != nullptr && !fits(element)))
    {
      continue;
    }
    // The pointers lead into `walk.elements`, so the element returned is good only as long as the
    // walk lives unchanged.
    any.push_back(&element);
    if (ReadElement(element))
    {
      read.push_back(&element);
    }
  }
  // `any` holds the elements of `read` as well, so these come up more often than the 75 says: with
  // 20 of 100 elements read, 0.75 + 0.25 * 0.2 gives 80 in a hundred. With no such element no
  // chance is drawn, and with no element at all the result is null.
  const std::vector<const DicomElement *> & from = !read.empty() && random.Chance(75) ? read : any;
  return from.empty() ? nullptr : from[random.Below(from.size())];
}

/** Writes `element` anew with `vr` and `value` in place of what it was; the meta header's group
 *  length follows a meta element's change of size. */
void Rewrite(std::string & bytes, const DicomElements & walk, const DicomElement & element, const std::string & vr,
             const std::string & value)
{
  std::string header = bytes.substr(element.tagAt, 4) + vr;
  if (LongVr(vr))
  {
    // Tag and VR make 6 bytes, so six zeros bring the header to 12. Bytes 6 and 7 stay zero as the
    // reserved pair, and the length goes to byte 8.
    header += std::string(6, '\0');
    PutLittle(header, 8, value.size(), 4);
  }
  else
  {
    // Here two zeros bring the header to 8 bytes, and the length at byte 6 holds just the low 16
    // bits of the size.
    header += std::string(2, '\0');
    PutLittle(header, 6, value.size(), 2);
  }
  // Counted from the tag to the end of the value, so a change of header form shows in `change`
  // too: a US element with a 2-byte value takes 10 bytes, and as SQ it takes 14, a change of 4.
  const std::size_t oldSize = element.valueAt + element.length - element.tagAt;
  const std::string replacement = header + value;
  const long change = static_cast<long>(replacement.size()) - static_cast<long>(oldSize);
  bytes.replace(element.tagAt, oldSize, replacement);
  const DicomElement * groupLength = walk.Find(0x0002, 0x0000);
  // The walk was made before the replacement, so its offsets still hold only for what lies before
  // the changed element. The last condition sees to that, and also keeps the group length from
  // being adjusted when it is itself the element rewritten.
  if (element.group == 0x0002 && groupLength != nullptr && groupLength->length == 4 && groupLength->tagAt < element.tagAt)
  {
    // The top byte is widened to 64 bits before its shift, since a shift by 24 in an int could
    // reach the sign bit.
    const std::uint64_t old = static_cast<unsigned char>(bytes[groupLength->valueAt]) |
                              (static_cast<unsigned char>(bytes[groupLength->valueAt + 1]) << 8) |
                              (static_cast<unsigned char>(bytes[groupLength->valueAt + 2]) << 16) |
                              (static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[groupLength->valueAt + 3]))
                               << 24);
    PutLittle(bytes, groupLength->valueAt, static_cast<std::uint64_t>(static_cast<long>(old) + change), 4);
  }
}

// Changes the VR alone and keeps the value bytes, so a reader takes them for another type. Returns
// an empty string, with `bytes` untouched, when no element fits.
std::string VrDamage(std::string & bytes, const DicomElements & walk, MutationRandom & random)
{
  const DicomElement * element = ChooseElement(walk, bytes, random, [](const DicomElement & e) {
    return e.length <= 0xFFFF; // it fits a short length field whatever VR it gets
  });
  if (element == nullptr)
  {
    return std::string();
  }
  // SQ is favoured, since a reader then looks for items in the bytes of a plain value. It is in
  // the list too, and so comes up in about 22 of 100 draws.
  std::string vr = random.Chance(20) ? "SQ" : Vrs[random.Below(sizeof(Vrs) / sizeof(Vrs[0]))];
  // The VR the element already has would change nothing, so SQ stands in for it, or DS where the
  // element was an SQ.
  if (vr == element->vr)
  {
    vr = vr == "SQ" ? "DS" : "SQ";
  }
  const std::string what = "element " + Tag(*element) + " given VR " + vr + " in place of " + element->vr;
  Rewrite(bytes, walk, *element, vr, bytes.substr(element->valueAt, element->length));
  return what;
}

std::string LengthDamage(std::string & bytes, const DicomElements & walk, MutationRandom & random)
{
  const DicomElement * element = ChooseElement(walk, bytes, random, [](const DicomElement & e) {
    // Sequences and the pixel data keep their length here.
    return e.length <= 0x8000 && !e.Is(0x7FE0, 0x0010) && e.vr != "SQ";
  });
  if (element == nullptr)
  {
    return std::string();
  }
  const std::size_t old = element->length;
  // Rows, a US of 2 bytes, would get one of 0, 1, 3, 3, 4, 4, 1, 64 or 1000 bytes. For an empty
  // value `old - 1` would wrap round to a huge size, so 5 takes its place.
  const std::size_t lengths[] = { 0, 1, 3, old + 1, old + 2, old * 2, old > 1 ? old - 1 : 5, 64, 1000 };
  const std::size_t length = lengths[random.Below(sizeof(lengths) / sizeof(lengths[0]))];
  std::string value = bytes.substr(element->valueAt, element->length);
  // Decides the byte that starts off an empty value: a digit for text, 0x01 for binary numbers.
  // Reading `vr[0]` needs a VR that is not empty, which ChooseElement has seen to.
  const bool text = element->vr != "US" && element->vr != "SS" && element->vr != "UL" && element->vr != "SL" &&
                    element->vr != "FL" && element->vr != "FD" && element->vr != "AT" && element->vr[0] != 'O';
  // Grows the value by repeating it, at most doubling each time: 4 bytes reach 9 by way of 8. An
  // empty value first gets one byte, as without it there would be nothing to repeat and the loop
  // would not end.
  while (value.size() < length)
  {
    value += value.empty() ? std::string(1, text ? '1' : '\x01') : value.substr(0, length - value.size());
  }
  value.resize(length);
  const std::string what = "element " + Tag(*element) + " (" + element->vr + ") given a value of " + std::to_string(length) +
                           " bytes in place of " + std::to_string(old);
  Rewrite(bytes, walk, *element, element->vr, value);
  return what;
}

std::string SpacingDamage(std::string & bytes, const DicomElements & walk, MutationRandom & random)
{
  const DicomElement * spacing = walk.Find(0x0028, 0x0030);
  if (spacing == nullptr || spacing->length == 0xFFFFFFFFu || spacing->valueAt + spacing->length > bytes.size())
  {
    return std::string();
  }
  // One time in five the element goes altogether, header and value, and readers have to do without
  // it.
  if (random.Chance(20))
  {
    bytes.erase(spacing->tagAt, spacing->valueAt + spacing->length - spacing->tagAt);
    return "element (0028,0030) Pixel Spacing taken out";
  }
  // Each "\\" is a single backslash, which parts the row spacing from the column spacing. The last
  // entry gives one value where two belong, and 1e-320 is above zero but so small that its
  // reciprocal overflows a double.
  const char * const values[] = { "0\\0", "0\\0.5", "0.5\\0", "nan\\nan", "inf\\1", "1e-320\\1e-320", "-1\\-1", "0" };
  std::string value = values[random.Below(sizeof(values) / sizeof(values[0]))];
  const std::string what = "element (0028,0030) Pixel Spacing set to \"" + value + "\"";
  // DICOM values have an even length and text is padded with a space: "0\0" has 3 characters and
  // is stored in 4.
  if (value.size() % 2 != 0)
  {
    value += ' ';
  }
  Rewrite(bytes, walk, *spacing, spacing->vr.empty() ? "DS" : spacing->vr, value);
  if (spacing->vr.empty())
  {
    // Implicit VR: the element is written anew without its VR.
    const std::size_t at = spacing->tagAt;
    // Rewrite has just written a DS header of 8 bytes. An implicit header, a tag and a 4-byte
    // length, is as long, so it can take that place without moving the value.
    std::string header = bytes.substr(at, 4) + std::string(4, '\0');
    PutLittle(header, 4, value.size(), 4);
    bytes.replace(at, 8, header);
  }
  return what;
}

} // namespace

std::string DicomStructureDamage(std::string & bytes, MutationRandom & random)
{
  const DicomElements walk = WalkDicomElements(bytes);
  // The damages below work by the walk's offsets, so a file the walk had trouble with is left as
  // it is, and the empty string tells the caller so.
  if (!walk.problem.empty())
  {
    return std::string();
  }
  const std::uint64_t choice = random.Below(100);
  // With explicit VR, 50 of 100 draws change a VR, 30 a length and 20 the spacing. With implicit
  // VR the first 50 fall through to LengthDamage, which then finds only those elements that still
  // name a VR.
  if (choice < 50 && walk.explicitVr)
  {
    return VrDamage(bytes, walk, random);
  }
  if (choice < 80)
  {
    return LengthDamage(bytes, walk, random);
  }
  return SpacingDamage(bytes, walk, random);
}

} // namespace tarvic::testing
