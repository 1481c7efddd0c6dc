/*
 * Turns the values of legacy VTK sections, text or binary, into checked numbers, or passes over
 * them where only their soundness matters. A section's header is read first, with ReadLegacyCount
 * and ReadLegacyType, then EndLegacyHeaderLine brings the scanner to the values, and a
 * LegacyValueStream or SkipLegacyValues takes them. All of them advance the same TextScanner and
 * its cursor, so the order of these calls is the order of the file. In binary, an announced count
 * is compared with the bytes left before the first value is read.
 */
#include "tarvicLegacyVtkValues.h"

#include "tarvicBinaryNumbers.h"
#include "tarvicDecimalNumbers.h"
#include "tarvicFileCursor.h"
#include "tarvicMeshFileDamage.h"
#include "tarvicTextScanner.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>

namespace tarvic::meshfile
{
namespace
{

using Limits32 = std::numeric_limits<std::int32_t>;
using Limits64 = std::numeric_limits<std::int64_t>;

// `least` and `most` are compared only with values read from text. In binary the size bounds the
// value, and just the sign of `least` is used, to tell the decoder whether the number is signed.
LegacyValueType IntegerType(std::uint64_t bytes, std::int64_t least, std::int64_t most)
{
  LegacyValueType type;
  type.kind = LegacyValueType::Integer;
  type.bytes = bytes;
  type.least = least;
  type.most = most;
  return type;
}

LegacyValueType RealType(std::uint64_t bytes, double largest)
{
  LegacyValueType type;
  type.kind = LegacyValueType::Real;
  type.bytes = bytes;
  type.largest = largest;
  return type;
}

// Leaves `bytes` at 0, since bits share bytes and strings vary in length; code that sizes values
// must treat both kinds apart.
LegacyValueType OtherType(LegacyValueType::Kind kind)
{
  LegacyValueType type;
  type.kind = kind;
  return type;
}

/** The bytes `count` values of `type` take in binary, or the largest value when that overflows. */
std::uint64_t BinaryBytes(const LegacyValueType & type, std::uint64_t count)
{
  if (type.kind == LegacyValueType::Bit)
  {
    // A byte that is begun counts whole, so 17 bits take 2 + 1 = 3 bytes. Adding 7 before dividing
    // would overflow for counts near the largest value.
    return count / 8 + (count % 8 != 0);
  }
  std::uint64_t bytes = 0;
  return __builtin_mul_overflow(count, type.bytes, &bytes) ? UINT64_MAX : bytes;
}

/** The file's bytes from where the cursor stands. */
std::uint64_t Remaining(FileCursor & cursor)
{
  return cursor.Size() - cursor.Position();
}

/** What `count` values are in messages: "1280 values", or "40 points" where three make a point. */
std::string Amount(std::uint64_t count, const char * item, std::uint64_t perItem)
{
  // The division drops an item that is incomplete: 7 coordinates at 3 to a point are told as "2
  // points".
  return item ? std::to_string(count / perItem) + " " + item + "s" : std::to_string(count) + " values";
}

// Must run while the cursor stands at the first value, as it compares with all that follows. 1000
// doubles need 8000 bytes there, and a product that overflows becomes the largest value and so
// fails too.
void CheckRoom(TextScanner & text, bool binary, const LegacyValueType & type, std::uint64_t count,
               const std::string & section, const char * item = nullptr, std::uint64_t perItem = 1)
{
  FileCursor & cursor = text.Cursor();
  // A binary value takes its bytes, a binary string at least the byte of its length. (Text values
  // are read one by one up to the next section or the end of the file, which say more.)
  const bool fits = !binary || (type.kind == LegacyValueType::String ? count <= Remaining(cursor)
                                                                     : BinaryBytes(type, count) <= Remaining(cursor));
  if (!fits)
  {
    throw MeshFileDamage("byte " + std::to_string(cursor.Position()) + ": it ends inside " + section + ": they announce " +
                         Amount(count, item, perItem) + ", more than the " + std::to_string(Remaining(cursor)) +
                         " bytes left can hold");
  }
}

/** Whether a word met among values is the keyword of a section (POLYGONS, POINT_DATA...), as in a
 *  file whose count says more than it holds: letters and underscores that no number reads as. */
bool IsKeyword(const std::string & word)
{
  // The spellings of non-finite numbers are also letters only. They are kept out so that they
  // reach the number parser and are reported as bad values, not as the start of a section.
  const std::string lower = LowerCase(word);
  return !word.empty() && lower != "nan" && lower != "inf" && lower != "infinity" &&
         word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_") == std::string::npos;
}

// The first byte weighs most: 0x01 0x02 gives 1 * 256 + 2 = 258. More than 8 bytes would push the
// first ones out of the result.
std::uint64_t BigEndian(const unsigned char * bytes, std::uint64_t count)
{
  std::uint64_t value = 0;
  for (std::uint64_t k = 0; k < count; ++k)
  {
    value = value << 8 | bytes[k];
  }
  return value;
}

} // namespace

// The keys are lower case because the name is lowered before the search. `type` is left as it was
// when the name is not found.
bool LegacyValueTypeOf(const std::string & name, LegacyValueType & type)
{
  static const std::map<std::string, LegacyValueType> types = {
    // Characters are read through an int in text.
    { "bit", OtherType(LegacyValueType::Bit) },
    { "char", IntegerType(1, Limits32::min(), Limits32::max()) },
    { "signed_char", IntegerType(1, Limits32::min(), Limits32::max()) },
    { "unsigned_char", IntegerType(1, Limits32::min(), Limits32::max()) },
    { "short", IntegerType(2, -32768, 32767) },
    { "unsigned_short", IntegerType(2, 0, 65535) },
    { "int", IntegerType(4, Limits32::min(), Limits32::max()) },
    { "unsigned_int", IntegerType(4, 0, 4294967295LL) },
    { "long", IntegerType(8, Limits64::min(), Limits64::max()) },
    { "unsigned_long", IntegerType(8, 0, Limits64::max()) },
    { "vtkidtype", IntegerType(4, Limits32::min(), Limits32::max()) }, // written as int
    { "vtktypeint32", IntegerType(4, Limits32::min(), Limits32::max()) },
    { "vtktypeint64", IntegerType(8, Limits64::min(), Limits64::max()) },
    { "vtktypeuint64", IntegerType(8, 0, Limits64::max()) },
    { "float", RealType(4, FLT_MAX) },
    { "double", RealType(8, DBL_MAX) },
    { "string", OtherType(LegacyValueType::String) },
    { "utf8_string", OtherType(LegacyValueType::String) },
  };
  const auto found = types.find(LowerCase(name));
  if (found == types.end())
  {
    return false;
  }
  type = found->second;
  return true;
}

std::uint64_t ReadLegacyCount(TextScanner & text, const char * what)
{
  const std::string word = text.Word();
  std::int64_t value = 0;
  // Parsing as a signed number refuses "-1" instead of letting it wrap to a huge count, and keeps
  // each count within the signed 64-bit range.
  if (!ParseDecimalInteger(word, value) || value < 0)
  {
    throw MeshFileDamage(text.Where() + ": " + QuotedWord(word) + " is not a count (" + what + ")");
  }
  return static_cast<std::uint64_t>(value);
}

LegacyValueType ReadLegacyType(TextScanner & text)
{
  const std::string word = text.Word();
  LegacyValueType type;
  if (!LegacyValueTypeOf(word, type))
  {
    throw MeshFileDamage(text.Where() + ": " + QuotedWord(word) + " is no value type of legacy VTK files");
  }
  return type;
}

void EndLegacyHeaderLine(TextScanner & text, bool binary, const LegacyValueType & type, std::uint64_t count)
{
  // Binary values start right after the line break and a string in text fills a line of its own,
  // so the break has to be taken first. Numbers in text are read word by word and may even follow
  // on the header's line.
  if (type.kind == LegacyValueType::String || (binary && count > 0))
  {
    text.RestOfLine();
  }
}

// Used to multiply announced sizes, such as tuples by components, without wrapping to a small
// number that would pass the checks. The largest value returned instead fails the room check in
// binary, and in text the values run out first.
std::uint64_t TimesOrMost(std::uint64_t a, std::uint64_t b)
{
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// The scanner and the characters of `item` are kept by reference and pointer, so both must outlive
// the stream. Construction itself throws for bits and strings, which Next cannot decode, and for a
// binary section too large for the file.
LegacyValueStream::LegacyValueStream(TextScanner & text, bool binary, const LegacyValueType & type, std::uint64_t count,
                                     const std::string & section, const char * item, std::uint64_t perItem)
  : m_Text(text)
  , m_Binary(binary)
  , m_Type(type)
  , m_Count(count)
  , m_Section(section)
  , m_Item(item)
  , m_PerItem(perItem)
{
  if (type.kind != LegacyValueType::Integer && type.kind != LegacyValueType::Real)
  {
    throw MeshFileDamage(text.Where() + ": " + section + " are not numbers");
  }
  CheckRoom(text, binary, type, count, section, item, perItem);
}

// The place is set by Next: the first byte of the value in binary, the scanner's line after the
// word in text. It is 0 until a value has been read.
std::string LegacyValueStream::Where() const
{
  return m_Binary ? "byte " + std::to_string(m_Place) : "line " + std::to_string(m_Place);
}

bool LegacyValueStream::Next(std::int64_t & integer, double & real)
{
  if (m_Read == m_Count)
  {
    return false;
  }
  // Counted before it is read, so from here on m_Read - 1 values came before the one in hand,
  // which the messages below rely on.
  ++m_Read;
  if (m_Binary)
  {
    FileCursor & cursor = m_Text.Cursor();
    m_Place = cursor.Position();
    // Eight bytes suffice because no numeric type in LegacyValueTypeOf is wider; a wider one would
    // need a larger buffer.
    unsigned char bytes[8];
    if (cursor.Read(reinterpret_cast<char *>(bytes), m_Type.bytes) < m_Type.bytes)
    {
      throw MeshFileDamage("byte " + std::to_string(m_Place) + ": it ends inside " + m_Section);
    }
    BinaryNumberType number;
    number.real = m_Type.kind == LegacyValueType::Real;
    number.bytes = m_Type.bytes;
    number.isSigned = m_Type.least < 0;
    DecodeBinaryNumber(bytes, number, true, integer, real);
    return true;
  }
  const std::string word = m_Text.Word();
  m_Place = m_Text.Line();
  if (word.empty() || IsKeyword(word))
  {
    // With an item, only the number is kept from this text, as the noun has been said already:
    // "announce 40 points and only 38 come before".
    const std::string held = Amount(m_Read - 1, m_Item, m_PerItem);
    throw MeshFileDamage(
      Where() + ": " + m_Section + " announce " + Amount(m_Count, m_Item, m_PerItem) + " and only " +
      (m_Item ? held.substr(0, held.find(' ')) : held) + " come before " +
      (word.empty() ? std::string("the end of the file") : "the next section (" + QuotedWord(word) + ")"));
  }
  if (m_Type.kind == LegacyValueType::Real)
  {
    if (!ParseDecimalReal(word, real) || std::fabs(real) > m_Type.largest)
    {
      // Items are numbered from 0: the eighth coordinate has m_Read 8, and (8 - 1) / 3 = 2 names
      // point 2.
      throw MeshFileDamage(Where() + ": " +
                           (m_Item
                              ? std::string(m_Item) + " " + std::to_string((m_Read - 1) / m_PerItem) +
                                  " has a coordinate that is not a finite number (" + QuotedWord(word) + ")"
                              : QuotedWord(word) + " in " + m_Section + " is not a finite decimal number of their type"));
    }
    integer = 0;
    return true;
  }
  // An unsigned 64-bit value beyond the signed range counts as the largest signed one.
  std::uint64_t unsignedValue = 0;
  // The unsigned parse is tried only where the signed one fails, as for 9223372036854775808. A
  // value that does parse as signed goes on to the range test below, which refuses -1 because
  // `least` is 0.
  if (m_Type.bytes == 8 && m_Type.least == 0 && !ParseDecimalInteger(word, integer) &&
      ParseDecimalUnsigned(word, unsignedValue))
  {
    integer = Limits64::max();
  }
  else if (!ParseDecimalInteger(word, integer) || integer < m_Type.least || integer > m_Type.most)
  {
    throw MeshFileDamage(Where() + ": " + QuotedWord(word) + " in " + m_Section + " is not a decimal integer of their type");
  }
  // Integers beyond 2^53 may be rounded here, so exact ids and offsets should be taken from
  // `integer`.
  real = static_cast<double>(integer);
  return true;
}

void SkipLegacyValues(TextScanner & text, bool binary, const LegacyValueType & type, std::uint64_t count,
                      const std::string & section)
{
  FileCursor & cursor = text.Cursor();
  if (type.kind == LegacyValueType::Integer || type.kind == LegacyValueType::Real)
  {
    // The numbers are read and dropped for the sake of the checks in Next, which throws at the
    // first bad one.
    LegacyValueStream values(text, binary, type, count, section);
    std::int64_t integer = 0;
    double real = 0;
    while (values.Next(integer, real))
    {
    }
    return;
  }
  // Bits and strings make no LegacyValueStream, whose constructor would have checked the room for
  // them.
  CheckRoom(text, binary, type, count, section);
  if (type.kind == LegacyValueType::Bit)
  {
    if (binary)
    {
      // The room check above ensures that this seek ends within the file.
      cursor.Seek(cursor.Position() + BinaryBytes(type, count));
      return;
    }
    for (std::uint64_t k = 0; k < count; ++k)
    {
      const std::string word = text.Word();
      // An empty word, met at the end of the file, is neither digit and so is refused here as
      // well.
      if (word != "0" && word != "1")
      {
        throw MeshFileDamage(text.Where() + ": " + QuotedWord(word) + " in " + section + " is not a bit (0 or 1)");
      }
    }
    return;
  }
  // Strings.
  for (std::uint64_t k = 0; k < count; ++k)
  {
    if (!binary)
    {
      // An empty line is a valid string, so only the end of the file can show that strings are
      // lacking.
      if (cursor.AtEnd())
      {
        throw MeshFileDamage(text.Where() + ": it ends inside " + section + ", after " + std::to_string(k) + " of " +
                             std::to_string(count) + " strings");
      }
      text.RestOfLine(65535);
      continue;
    }
    // A string's length comes first: its first byte's top two bits say in how many bytes (11: one,
    // 10: two, 01: four, 00: eight), the other bits and bytes hold the length.
    const std::uint64_t at = cursor.Position();
    // Peeking leaves the byte in place, so the read below takes it again as the first of
    // `lengthBytes`.
    const int first = cursor.Peek();
    if (first < 0)
    {
      throw MeshFileDamage("byte " + std::to_string(at) + ": it ends inside " + section);
    }
    const std::uint64_t lengthBytes = first >> 6 == 3 ? 1 : first >> 6 == 2 ? 2 : first >> 6 == 1 ? 4 : 8;
    unsigned char bytes[8];
    if (cursor.Read(reinterpret_cast<char *>(bytes), lengthBytes) < lengthBytes)
    {
      throw MeshFileDamage("byte " + std::to_string(at) + ": it ends inside " + section);
    }
    // Clears the two size bits, leaving the length. A first byte 0xC5 means one byte and length 5;
    // 0x81 0x00 means two bytes, masked to 0x01 0x00, so length 256.
    bytes[0] &= 0x3f;
    const std::uint64_t length = BigEndian(bytes, lengthBytes);
    // Compared with the bytes left before the position is added, so a huge length cannot wrap the
    // sum in the seek below.
    if (length > Remaining(cursor))
    {
      throw MeshFileDamage("byte " + std::to_string(at) + ": a string of " + section + " of " + std::to_string(length) +
                           " bytes, more than the file holds after it");
    }
    cursor.Seek(cursor.Position() + length);
  }
}

} // namespace tarvic::meshfile
