/*
 * Finds where the numbers of a file lie in its bytes, so that a caller can overwrite them.
 * FindFieldBlocks hands the bytes to the walker of their layout, and the blocks it gives are what
 * ReadField and WriteField turn into byte positions. For text, FindTextNumbers and
 * FindHeaderValues go line by line and rely on the header end that the caller passes in, such as
 * the one from FindHeaderEnd. No state is kept between calls. The results are offsets into the
 * bytes as scanned, so they must be found anew once bytes are inserted or removed.
 */
#include "tarvicFileFields.h"

#include "tarvicDicomElements.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace tarvic::testing
{
namespace
{

// Tab and carriage return pass, so indented lines and Windows line ends still count as text. A
// byte from 0x80 up does not, and one such byte makes PrintableLine refuse its whole line.
bool Printable(char c)
{
  const auto u = static_cast<unsigned char>(c);
  return (u >= 0x20 && u < 0x7F) || c == '\t' || c == '\r';
}

/** The end of the line that starts at `at` (the '\n' or the end of the file). */
std::size_t LineEnd(const std::string & bytes, std::size_t at)
{
  const std::size_t end = bytes.find('\n', at);
  return end == std::string::npos ? bytes.size() : end;
}

// The range leaves `end` out, so the newline is not tested, and an empty line passes.
bool PrintableLine(const std::string & bytes, std::size_t begin, std::size_t end)
{
  return std::all_of(bytes.begin() + static_cast<long>(begin), bytes.begin() + static_cast<long>(end), Printable);
}

// Splits at any run of white space, so double blanks and a carriage return at the line's end leave
// no empty words.
std::vector<std::string> Words(const std::string & line)
{
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
  {
    words.push_back(word);
  }
  return words;
}

/** A line whose numbers say what follows: a keyword line of legacy VTK ("POINTS 42 float"), an XML
 *  tag, an OBJ face or line. */
bool KeywordLine(const std::string & bytes, std::size_t begin, std::size_t end)
{
  // Blanks before the keyword are passed over, since XML tags are often indented.
  while (begin < end && (bytes[begin] == ' ' || bytes[begin] == '\t'))
  {
    ++begin;
  }
  if (begin >= end)
  {
    return false;
  }
  const char c = bytes[begin];
  // The blank asked for after 'f' or 'l' keeps words such as "facet" out. "POLYGONS 2 8",
  // "<DataArray" and "f 1 2 3" pass, while the coordinates of "v 0 1 0" do not count as a keyword
  // line.
  return std::isupper(static_cast<unsigned char>(c)) || c == '<' ||
         ((c == 'f' || c == 'l') && begin + 1 < end && bytes[begin + 1] == ' ');
}

// A word without digits gives 0, and a number too large for 64 bits gives the largest one.
std::uint64_t Number(const std::string & word)
{
  return std::strtoull(word.c_str(), nullptr, 10);
}

// The type comes by value because it is put in lower case here. A name not listed counts as 4
// bytes, which is right for int and float.
unsigned VtkTypeSize(std::string type)
{
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (type == "double" || type == "long" || type == "unsigned_long" || type == "vtktypeint64" || type == "vtktypeuint64")
  {
    return 8;
  }
  if (type == "short" || type == "unsigned_short")
  {
    return 2;
  }
  if (type == "char" || type == "unsigned_char" || type == "bit")
  {
    return 1;
  }
  return 4;
}

// Goes by the start of the name: "unsigned_short" is Unsigned, "short" is Signed.
FieldKind VtkTypeKind(std::string type)
{
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (type == "float" || type == "double")
  {
    return FieldKind::Real;
  }
  return type.rfind("unsigned", 0) == 0 ? FieldKind::Unsigned : FieldKind::Signed;
}

/** The data sections of a binary legacy VTK file, in the 4.2 layout: each keyword line says how
 *  many values follow it, in big-endian binary. */
std::vector<FieldBlock> LegacyVtkBlocks(const std::string & bytes)
{
  std::vector<FieldBlock> blocks;
  std::size_t at = 0;
  // Until the DATASET line nothing is taken for a section, so a title that starts with a word such
  // as LINES does no harm.
  bool inData = false;
  // The count on the last POINT_DATA or CELL_DATA line. The lines of the arrays below it name no
  // count of their own, so it must be carried along.
  std::uint64_t attributeCount = 0;
  while (at < bytes.size())
  {
    const std::size_t end = LineEnd(bytes, at);
    const std::vector<std::string> words = Words(bytes.substr(at, end - at));
    // Capped, because the last line may end without a newline.
    std::size_t next = std::min(bytes.size(), end + 1);
    if (words.empty())
    {
      at = next;
      continue;
    }
    std::string keyword = words[0];
    std::transform(keyword.begin(), keyword.end(), keyword.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (keyword == "DATASET")
    {
      inData = true;
      at = next;
      continue;
    }
    if (!inData)
    {
      at = next;
      continue;
    }
    // The width starts at 4 bytes, and the sections of cells below keep it, as their values are
    // 32-bit integers.
    FieldBlock block;
    block.name = keyword;
    block.at = next;
    block.bigEndian = true;
    if (keyword == "POINTS" && words.size() >= 3)
    {
      // Three coordinates a point: "POINTS 42 float" gives 126 values of 4 bytes, 504 bytes in
      // all.
      block.count = Number(words[1]) * 3;
      block.width = VtkTypeSize(words[2]);
      block.kind = VtkTypeKind(words[2]);
    }
    else if ((keyword == "VERTICES" || keyword == "LINES" || keyword == "POLYGONS" || keyword == "TRIANGLE_STRIPS" ||
              keyword == "CELLS") &&
             words.size() >= 3)
    {
      // The second number on the line is the count of all integers in the section. "POLYGONS 2 8"
      // has two triangles, each stored as the number 3 and three point indices, so 8 values or 32
      // bytes.
      block.count = Number(words[2]);
      block.kind = FieldKind::Signed;
    }
    else if (keyword == "CELL_TYPES" && words.size() >= 2)
    {
      block.count = Number(words[1]);
      block.kind = FieldKind::Signed;
    }
    else if ((keyword == "POINT_DATA" || keyword == "CELL_DATA") && words.size() >= 2)
    {
      // No values follow this line itself, so the walk goes on at the next line without adding a
      // block.
      attributeCount = Number(words[1]);
      at = next;
      continue;
    }
    else if ((keyword == "NORMALS" || keyword == "VECTORS") && words.size() >= 3)
    {
      block.count = attributeCount * 3;
      block.width = VtkTypeSize(words[2]);
      block.kind = VtkTypeKind(words[2]);
    }
    else if (keyword == "SCALARS" && words.size() >= 3)
    {
      // The number of components may be left out and then is 1. A zero or an unreadable word is
      // raised to 1 as well, so that the count does not become zero for that reason.
      const std::uint64_t components = words.size() >= 4 ? std::max<std::uint64_t>(1, Number(words[3])) : 1;
      // The LOOKUP_TABLE line comes between the keyword line and the values.
      const std::size_t tableEnd = LineEnd(bytes, next);
      block.at = std::min(bytes.size(), tableEnd + 1);
      block.count = attributeCount * components;
      block.width = VtkTypeSize(words[2]);
      block.kind = VtkTypeKind(words[2]);
    }
    else
    {
      break; // a section whose length is not on its line: the walk ends here
    }
    // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
    // overflowing. `block.at` is never past the end, so the subtraction cannot wrap. A section
    // that does not fit whole ends the walk, and the blocks found before it are kept.
    if (block.count == 0 || block.count > (bytes.size() - block.at) / block.width)
    {
      break;
    }
    blocks.push_back(block);
    at = block.at + block.count * block.width;
    // A newline that parts the values from the next keyword line is stepped over.
    if (at < bytes.size() && bytes[at] == '\n')
    {
      ++at;
    }
  }
  return blocks;
}

/** A field of a binary header at a fixed place: `count` numbers of `width` bytes from byte `at`. */
struct HeaderField
{
  const char * name;
  std::size_t at;
  std::size_t count;
  unsigned width;
  FieldKind kind;
};

// N is deduced from the table, so a field can be added to a header without a count to keep in
// step.
template <std::size_t N>
std::vector<FieldBlock> HeaderBlocks(const HeaderField (&fields)[N], bool bigEndian)
{
  std::vector<FieldBlock> blocks;
  for (const HeaderField & field : fields)
  {
    FieldBlock block;
    block.name = field.name;
    block.at = field.at;
    block.count = field.count;
    block.width = field.width;
    block.kind = field.kind;
    block.bigEndian = bigEndian;
    blocks.push_back(block);
  }
  return blocks;
}

std::vector<FieldBlock> NiftiBlocks(const std::string & bytes)
{
  // The size is checked once for all the fields: the last one, srow, ends at byte 280 + 12 * 4 =
  // 328.
  if (bytes.size() < 348)
  {
    return {};
  }
  // The header starts with its own size, 348 or 0x15C, which a big-endian file stores as 00 00 01
  // 5C. Whatever else stands there is taken as little-endian. The length 4 must be given, since
  // the string would otherwise end at its first zero byte.
  const bool bigEndian = bytes.compare(0, 4, std::string("\0\0\x01\x5c", 4)) == 0;
  const HeaderField fields[] = {
    { "sizeof_hdr", 0, 1, 4, FieldKind::Signed },   { "dim", 40, 8, 2, FieldKind::Signed },
    { "datatype", 70, 1, 2, FieldKind::Signed },    { "bitpix", 72, 1, 2, FieldKind::Signed },
    { "pixdim", 76, 8, 4, FieldKind::Real },        { "vox_offset", 108, 1, 4, FieldKind::Real },
    { "scl_slope", 112, 1, 4, FieldKind::Real },    { "scl_inter", 116, 1, 4, FieldKind::Real },
    { "qform_code", 252, 1, 2, FieldKind::Signed }, { "sform_code", 254, 1, 2, FieldKind::Signed },
    { "quatern", 256, 6, 4, FieldKind::Real },      { "srow", 280, 12, 4, FieldKind::Real },
  };
  return HeaderBlocks(fields, bigEndian);
}

std::vector<FieldBlock> Nifti2Blocks(const std::string & bytes)
{
  // NIfTI-2 has a header of 540 bytes with wider fields in another order, hence a table of its
  // own. Its last field ends at byte 400 + 12 * 8 = 496.
  if (bytes.size() < 540)
  {
    return {};
  }
  // The same test with the size 540, which is 0x21C.
  const bool bigEndian = bytes.compare(0, 4, std::string("\0\0\x02\x1c", 4)) == 0;
  const HeaderField fields[] = {
    { "sizeof_hdr", 0, 1, 4, FieldKind::Signed },   { "datatype", 12, 1, 2, FieldKind::Signed },
    { "bitpix", 14, 1, 2, FieldKind::Signed },      { "dim", 16, 8, 8, FieldKind::Signed },
    { "pixdim", 104, 8, 8, FieldKind::Real },       { "vox_offset", 168, 1, 8, FieldKind::Signed },
    { "scl_slope", 176, 1, 8, FieldKind::Real },    { "scl_inter", 184, 1, 8, FieldKind::Real },
    { "qform_code", 344, 1, 4, FieldKind::Signed }, { "sform_code", 348, 1, 4, FieldKind::Signed },
    { "quatern", 352, 6, 8, FieldKind::Real },      { "srow", 400, 12, 8, FieldKind::Real },
  };
  return HeaderBlocks(fields, bigEndian);
}

std::vector<FieldBlock> StlBlocks(const std::string & bytes)
{
  // 80 bytes of free text and the 4-byte count come before the first triangle.
  if (bytes.size() < 84)
  {
    return {};
  }
  std::vector<FieldBlock> blocks;
  FieldBlock count;
  count.name = "triangle count";
  count.at = 80;
  // The count goes first because BinaryFieldDamage favours the front block.
  blocks.push_back(count);
  // Taken from the file's size and not from the stored count, so the blocks stay inside the file
  // whatever that count says. A file of 184 bytes gives (184 - 84) / 50 = 2 triangles, at bytes 84
  // and 134.
  const std::size_t triangles = (bytes.size() - 84) / 50;
  for (std::size_t k = 0; k < triangles; ++k)
  {
    FieldBlock triangle;
    triangle.name = "triangle " + std::to_string(k) + " normal and corners";
    triangle.at = 84 + 50 * k;
    // A normal and three corners make 12 floats, 48 bytes; the 2 attribute bytes that fill up the
    // 50 are left out.
    triangle.count = 12;
    triangle.kind = FieldKind::Real;
    blocks.push_back(triangle);
  }
  return blocks;
}

/** The bits of a VTK XML array type ("Int64": 64). */
unsigned TypeBits(const std::string & type)
{
  const std::size_t digits = type.find_first_of("0123456789");
  // A type without digits, such as "String", counts as 8 bits, so its values are taken byte by
  // byte.
  return digits == std::string::npos ? 8 : static_cast<unsigned>(std::strtoul(type.c_str() + digits, nullptr, 10));
}

/** An XML attribute's value in the tag that starts at `tag`, or empty. */
std::string Attribute(const std::string & bytes, std::size_t tag, const std::string & name)
{
  const std::size_t close = bytes.find('>', tag);
  // The blank before the name matters: without it "type" would also be found inside "header_type".
  const std::size_t at = bytes.find(" " + name + "=\"", tag);
  // A match behind the closing bracket belongs to a later tag and must not be taken for this
  // one's.
  if (at == std::string::npos || at > close)
  {
    return std::string();
  }
  // The 3 steps over the blank, the equals sign and the opening quote.
  const std::size_t begin = at + name.size() + 3;
  const std::size_t end = bytes.find('"', begin);
  return end == std::string::npos ? std::string() : bytes.substr(begin, end - begin);
}

/** The arrays appended raw after the XML of a VTK XML file: each one's byte count, then its values. */
std::vector<FieldBlock> VtuRawBlocks(const std::string & bytes)
{
  const std::size_t appended = bytes.find("<AppendedData");
  const std::size_t underscore = appended == std::string::npos ? appended : bytes.find('_', appended);
  if (underscore == std::string::npos)
  {
    return {};
  }
  // The offsets in the XML count from the byte after the underscore.
  const std::size_t base = underscore + 1;
  // Where the attribute is missing, find gives npos, which is not below `appended`, and the byte
  // counts are 4 bytes wide.
  const unsigned headerWidth = bytes.find("header_type=\"UInt64\"") < appended ? 8 : 4;
  std::vector<FieldBlock> blocks;
  // The search stops at the appended section, as raw values may by chance hold the same characters
  // as a tag.
  for (std::size_t tag = bytes.find("<DataArray"); tag != std::string::npos && tag < appended;
       tag = bytes.find("<DataArray", tag + 1))
  {
    const std::string offset = Attribute(bytes, tag, "offset");
    const std::string type = Attribute(bytes, tag, "type");
    const std::string name = Attribute(bytes, tag, "Name");
    // An array without an offset has its values elsewhere than in the appended section.
    if (offset.empty())
    {
      continue;
    }
    FieldBlock length;
    length.name = "byte count of " + (name.empty() ? type : name);
    length.at = base + Number(offset);
    length.width = headerWidth;
    // An array whose byte count is cut off by the file's end is skipped, but the later tags are
    // still tried, as their offsets may be smaller.
    if (length.at + headerWidth > bytes.size())
    {
      continue;
    }
    blocks.push_back(length);
    FieldBlock values;
    values.name = name.empty() ? type : name;
    values.at = length.at + headerWidth;
    values.width = std::max(1u, TypeBits(type) / 8);
    values.kind = type.rfind("Float", 0) == 0  ? FieldKind::Real
                  : type.rfind("UInt", 0) == 0 ? FieldKind::Unsigned
                                               : FieldKind::Signed;
    const std::uint64_t byteCount = ReadField(bytes, length, 0);
    // The stored count may claim more than the file holds, so it is capped at the bytes left
    // before it is divided: 24 bytes of Float64 are 3 values. A last value that is not whole is
    // dropped.
    values.count = std::min<std::uint64_t>(byteCount, bytes.size() - values.at) / values.width;
    if (values.count > 0)
    {
      blocks.push_back(values);
    }
  }
  return blocks;
}

std::string TagName(std::uint16_t group, std::uint16_t element)
{
  char text[16];
  std::snprintf(text, sizeof(text), "(%04X,%04X)", group, element);
  return text;
}

/** The lengths of every element of a DICOM file, and the image description of group 0028. */
std::vector<FieldBlock> DicomBlocks(const std::string & bytes)
{
  const DicomElements walk = WalkDicomElements(bytes);
  std::vector<FieldBlock> blocks;
  // Whether the walk met a problem is not asked here, so the elements it did list are used all the
  // same.
  for (const DicomElement & element : walk.elements)
  {
    FieldBlock length;
    length.name = "length of " + TagName(element.group, element.element);
    length.at = element.lengthAt;
    length.width = element.lengthWidth;
    blocks.push_back(length);
    // Samples per Pixel, Planar Configuration, Rows, Columns, Bits Allocated, Bits Stored, High Bit,
    // Pixel Representation: named US, or known by their tags where the data set names no VR.
    const bool unsignedShort = element.vr == "US" ||
                               (element.vr.empty() && element.group == 0x0028 &&
                                (element.element == 0x0002 || element.element == 0x0006 || element.element == 0x0010 ||
                                 element.element == 0x0011 || (element.element >= 0x0100 && element.element <= 0x0103)));
    // Only the first two bytes of the value are given, and only when they lie inside the file. US
    // elements of other groups add their length alone.
    if (element.group == 0x0028 && unsignedShort && element.length >= 2 && element.valueAt + 2 <= bytes.size())
    {
      FieldBlock value;
      value.name = TagName(element.group, element.element);
      value.at = element.valueAt;
      value.width = 2;
      blocks.push_back(value);
    }
  }
  return blocks;
}

} // namespace

// An empty result means that the layout has no binary fields or that the file is too short for
// them; BinaryFieldDamage then reports that it did nothing.
std::vector<FieldBlock> FindFieldBlocks(const std::string & bytes, FileLayout layout)
{
  switch (layout)
  {
    case FileLayout::Nifti:
      return NiftiBlocks(bytes);
    case FileLayout::Nifti2:
      return Nifti2Blocks(bytes);
    case FileLayout::StlBinary:
      return StlBlocks(bytes);
    case FileLayout::LegacyVtkBinary:
      return LegacyVtkBlocks(bytes);
    case FileLayout::VtuRaw:
      return VtuRawBlocks(bytes);
    case FileLayout::Dicom:
      return DicomBlocks(bytes);
    default:
      return {};
  }
}

std::vector<TextNumber> FindTextNumbers(const std::string & bytes, std::size_t headerEnd)
{
  std::vector<TextNumber> numbers;
  for (std::size_t begin = 0; begin < bytes.size();)
  {
    const std::size_t end = LineEnd(bytes, begin);
    // Binary data falls apart into "lines" wherever it holds a newline byte, and one unprintable
    // byte rules such a line out. Lines of 100,000 characters or more are left out too.
    if (end - begin < 100000 && PrintableLine(bytes, begin, end))
    {
      const bool keyLine = begin < headerEnd || KeywordLine(bytes, begin, end);
      for (std::size_t at = begin; at < end;)
      {
        const auto digit = [&](std::size_t k) { return k < end && std::isdigit(static_cast<unsigned char>(bytes[k])); };
        // A number may not start inside a word, so the 32 of "Float32" is not found. A sign or a
        // point needs a digit behind it, or for a sign a point and a digit, as in "-.5". `at + 1`
        // can at most be the string's size, where indexing gives a zero character.
        const bool startsHere = (at == begin || !(std::isalnum(static_cast<unsigned char>(bytes[at - 1])) ||
                                                  bytes[at - 1] == '_' || bytes[at - 1] == '.')) &&
                                (digit(at) || ((bytes[at] == '-' || bytes[at] == '+' || bytes[at] == '.') &&
                                               (digit(at + 1) || (bytes[at + 1] == '.' && digit(at + 2)))));
        if (!startsHere)
        {
          ++at;
          continue;
        }
        std::size_t k = at + 1;
        // An 'e' is taken only when an exponent really follows: "1.5e-3" is one number, while
        // "2.5em" ends after "2.5". Points are not counted, so "1.2.3" is found as a single
        // number.
        while (k < end && (std::isdigit(static_cast<unsigned char>(bytes[k])) || bytes[k] == '.' ||
                           ((bytes[k] == 'e' || bytes[k] == 'E') &&
                            (digit(k + 1) || ((bytes[k + 1] == '-' || bytes[k + 1] == '+') && digit(k + 2)))) ||
                           ((bytes[k] == '-' || bytes[k] == '+') && (bytes[k - 1] == 'e' || bytes[k - 1] == 'E'))))
        {
          ++k;
        }
        numbers.push_back({ at, k - at, keyLine });
        at = k;
      }
    }
    // Steps over the newline. On a last line without one, `begin` passes the file's size, which
    // ends the loop too.
    begin = end + 1;
  }
  return numbers;
}

std::vector<TextNumber> FindHeaderValues(const std::string & bytes, std::size_t headerEnd)
{
  std::vector<TextNumber> values;
  for (std::size_t begin = 0; begin < bytes.size();)
  {
    const std::size_t end = LineEnd(bytes, begin);
    if (end - begin < 100000 && PrintableLine(bytes, begin, end) && (begin < headerEnd || KeywordLine(bytes, begin, end)))
    {
      // The first word of each line is its keyword and is not given back.
      bool first = true;
      for (std::size_t at = begin; at < end;)
      {
        if (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r')
        {
          ++at;
          continue;
        }
        std::size_t k = at;
        while (k < end && bytes[k] != ' ' && bytes[k] != '\t' && bytes[k] != '\r')
        {
          ++k;
        }
        // An equals sign or a colon standing alone is not a value: "DimSize = 64 64 32" gives the
        // three numbers only.
        const bool separator = k - at == 1 && (bytes[at] == '=' || bytes[at] == ':');
        if (!first && !separator)
        {
          values.push_back({ at, k - at, true });
        }
        first = false;
        at = k;
      }
    }
    begin = end + 1;
  }
  return values;
}

std::size_t FindHeaderEnd(const std::string & bytes, FileLayout layout)
{
  // When the mark was not found the whole file counts as header; otherwise the end lies `skip`
  // bytes past the mark, and never past the file's end.
  const auto after = [&](std::size_t at, std::size_t skip) {
    return at == std::string::npos ? bytes.size() : std::min(bytes.size(), at + skip);
  };
  switch (layout)
  {
    case FileLayout::Nifti:
      // The 348 bytes of the header and the 4 bytes that say whether extensions follow; for
      // NIfTI-2 below it is 540 and 4.
      return std::min<std::size_t>(bytes.size(), 352);
    case FileLayout::Nifti2:
      return std::min<std::size_t>(bytes.size(), 544);
    case FileLayout::Nrrd:
      // An empty line ends a NRRD header, and both newlines belong to it.
      return after(bytes.find("\n\n"), 2);
    case FileLayout::MetaImage:
    {
      // ElementDataFile is the last key of a MetaImage header, so the data start on the line after
      // it.
      const std::size_t key = bytes.find("ElementDataFile");
      return key == std::string::npos ? bytes.size() : after(bytes.find('\n', key), 1);
    }
    case FileLayout::StlBinary:
      return std::min<std::size_t>(bytes.size(), 84);
    case FileLayout::StlText:
    case FileLayout::Obj:
      // These formats have no header that sets the sizes, so the first 256 bytes stand in for one.
      return std::min<std::size_t>(bytes.size(), 256);
    case FileLayout::LegacyVtkText:
    case FileLayout::LegacyVtkBinary:
    {
      // The newline before the word ties the match to the start of a line. The search for that
      // line's end must then begin one byte later, or it would find this same newline again.
      const std::size_t points = bytes.find("\nPOINTS");
      return points == std::string::npos ? std::min<std::size_t>(bytes.size(), 256) : after(bytes.find('\n', points + 1), 1);
    }
    case FileLayout::VtuText:
      return after(bytes.find("<Points"), 0);
    case FileLayout::VtuRaw:
    case FileLayout::VtuEncoded:
    {
      const std::size_t appended = bytes.find("<AppendedData");
      return appended == std::string::npos ? bytes.size() : after(bytes.find('_', appended), 1);
    }
    case FileLayout::Dicom:
    {
      const DicomElements walk = WalkDicomElements(bytes);
      const DicomElement * pixels = walk.Find(0x7FE0, 0x0010);
      // The header runs up to the first byte of the pixel data's value. Without pixel data the
      // first 1024 bytes are used.
      return pixels != nullptr ? std::min(bytes.size(), pixels->valueAt) : std::min<std::size_t>(bytes.size(), 1024);
    }
  }
  return bytes.size();
}

// Gives the stored bits, filled up with zeros; making a negative or a real number of them is left
// to the caller. Bytes past the end of the file read as zero. With width 2 and bigEndian set, the
// bytes 01 5C are shifted by 8 and by 0 and give 348.
std::uint64_t ReadField(const std::string & bytes, const FieldBlock & block, std::size_t index)
{
  const std::size_t at = block.at + index * block.width;
  std::uint64_t value = 0;
  for (unsigned k = 0; k < block.width && at + k < bytes.size(); ++k)
  {
    const unsigned shift = 8 * (block.bigEndian ? block.width - 1 - k : k);
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + k])) << shift;
  }
  return value;
}

// The mirror of ReadField: bits above the field's width are dropped and bytes past the end are
// skipped, so the file keeps its size.
void WriteField(std::string & bytes, const FieldBlock & block, std::size_t index, std::uint64_t value)
{
  const std::size_t at = block.at + index * block.width;
  for (unsigned k = 0; k < block.width && at + k < bytes.size(); ++k)
  {
    const unsigned shift = 8 * (block.bigEndian ? block.width - 1 - k : k);
    bytes[at + k] = static_cast<char>((value >> shift) & 0xFF);
  }
}

} // namespace tarvic::testing
