/*
 * Reads the values of one VTK XML data array in order and refuses data that does not fit the
 * array's type or count. The constructor settles the type and the byte where the data begins;
 * Expect must come next, because it opens the reader that Next and SkipAll draw from. Text passes
 * word by word through NextText, binary data byte by byte through NextByte and its buffer. m_Read
 * counts the values begun and serves both the end test and the messages. Problems leave through
 * Damage as a MeshFileDamage exception.
 */
#include "tarvicXmlArrayValues.h"

#include "tarvicBinaryNumbers.h"
#include "tarvicDecimalNumbers.h"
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

// Bounds the memory one word can take when the text has no blanks: a word of 255 characters
// passes, a 256th character is refused.
constexpr std::size_t LongestWord = 255;

XmlValueType MakeType(XmlValueType::Kind kind, std::uint64_t bytes, bool isSigned)
{
  XmlValueType type;
  type.kind = kind;
  type.bytes = bytes;
  type.isSigned = isSigned;
  return type;
}

// Tells whether a parsed integer fits the array's type: one signed byte takes -128 to 127, one
// unsigned byte 0 to 255.
bool InIntegerRange(std::int64_t value, const XmlValueType & type)
{
  // Eight bytes are handled apart because the shifts below would reach the width of int64_t.
  // Unsigned values above the signed range cannot arrive here in `value`; Next deals with them
  // before it asks.
  if (type.bytes == 8)
  {
    return type.isSigned || value >= 0;
  }
  const int bits = static_cast<int>(8 * type.bytes);
  return type.isSigned ? value >= -(std::int64_t(1) << (bits - 1)) && value < (std::int64_t(1) << (bits - 1))
                       : value >= 0 && value < (std::int64_t(1) << bits);
}

} // namespace

bool XmlValueTypeOf(const std::string & name, XmlValueType & type)
{
  // Built once, at the first call. A String counts as one byte per character, and a Bit has a
  // nominal size of 1 that Expect does not use for its byte count.
  static const std::map<std::string, XmlValueType> types = {
    { "Int8", MakeType(XmlValueType::Integer, 1, true) },   { "UInt8", MakeType(XmlValueType::Integer, 1, false) },
    { "Int16", MakeType(XmlValueType::Integer, 2, true) },  { "UInt16", MakeType(XmlValueType::Integer, 2, false) },
    { "Int32", MakeType(XmlValueType::Integer, 4, true) },  { "UInt32", MakeType(XmlValueType::Integer, 4, false) },
    { "Int64", MakeType(XmlValueType::Integer, 8, true) },  { "UInt64", MakeType(XmlValueType::Integer, 8, false) },
    { "Float32", MakeType(XmlValueType::Real, 4, true) },   { "Float64", MakeType(XmlValueType::Real, 8, true) },
    { "String", MakeType(XmlValueType::String, 1, false) }, { "Bit", MakeType(XmlValueType::Bit, 1, false) },
  };
  const auto found = types.find(name);
  if (found == types.end())
  {
    return false;
  }
  type = found->second;
  return true;
}

// Finds the type and the start of the data but reads no values. The element is kept by reference,
// so the document that owns it must outlive this object.
XmlArrayValues::XmlArrayValues(const std::string & path, const XmlElement & element, const XmlDataPlaces & places,
                               const std::string & name)
  : m_Path(path)
  , m_Element(element)
  , m_Places(places)
  , m_Name(name)
{
  const std::string * type = element.Attribute("type");
  if (!type || !XmlValueTypeOf(*type, m_Type))
  {
    Damage("line " + std::to_string(element.line) + ": " + (type ? QuotedWord(*type) : std::string("no type")) +
           " is no value type VTK reads");
  }
  const std::string * format = element.Attribute("format");
  const std::string given = format ? *format : std::string();
  FileCursor file(path);
  if (given == "ascii" || given == "binary")
  {
    // Inline data begins after the end of the start tag and the blanks that follow, where VTK's
    // reader looks for it.
    file.Seek(element.start);
    // Stops just behind the first '>' from the element's start, or at the end of the file.
    for (int c = file.Get(); c >= 0 && c != '>'; c = file.Get())
    {
    }
    while (IsBlank(file.Peek()))
    {
      file.Get();
    }
    m_Start = file.Position();
    m_Text = given == "ascii";
  }
  else if (given == "appended")
  {
    const std::string * offset = element.Attribute("offset");
    std::int64_t value = 0;
    // The offset counts from the start of the appended data, so it means nothing without an
    // AppendedData element. The test for a negative value also makes the casts to unsigned below
    // exact.
    if (!m_Places.hasAppendedData || !offset || !ParseDecimalInteger(*offset, value) || value < 0)
    {
      Damage("line " + std::to_string(element.line) + ": its appended data " +
             (m_Places.hasAppendedData ? "has no offset" : "has no AppendedData element"));
    }
    // Compares with the bytes left instead of adding first, so a huge offset cannot wrap round.
    // With a file of 1000 bytes and appended data from 400, offset 600 still passes and 601 is
    // refused.
    if (static_cast<std::uint64_t>(value) > file.Size() - m_Places.appendedStart)
    {
      Damage("line " + std::to_string(element.line) + ": its appended data begins at byte " +
             std::to_string(m_Places.appendedStart + static_cast<std::uint64_t>(value)) +
             ", after the end of the file (byte " + std::to_string(file.Size()) + ")");
    }
    m_Start = m_Places.appendedStart + static_cast<std::uint64_t>(value);
  }
  else
  {
    Damage("line " + std::to_string(element.line) + ": its format is " + QuotedWord(given) +
           ", not ascii, binary or appended");
  }
}

void XmlArrayValues::Damage(const std::string & problem) const
{
  throw MeshFileDamage(m_Name + ": " + problem);
}

std::string XmlArrayValues::Where() const
{
  // m_Read already includes the value handed out last, so its index is one less: after 13 values
  // this says "value 12". Before the first it says 0.
  return "value " + std::to_string(m_Read == 0 ? 0 : m_Read - 1) + " of " + m_Name +
         (m_Text ? " (line " + std::to_string(m_Line) + ")" : std::string());
}

// Starts from the beginning of the data at each call. Each object opens its own reader on the
// path, which lets callers walk several arrays of a file in step.
void XmlArrayValues::Expect(std::uint64_t count)
{
  m_Count = count;
  m_Read = 0;
  m_Line = m_Element.line;
  m_BufferAt = m_BufferEnd = 0;
  if (m_Text)
  {
    m_File = std::make_unique<FileCursor>(m_Path);
    m_File->Seek(m_Element.start);
    // Count the lines of the start tag, for messages.
    for (int c = m_File->Get(); c >= 0 && m_File->Position() <= m_Start; c = m_File->Get())
    {
      m_Line += c == '\n' ? 1 : 0;
    }
    m_File->Seek(m_Start);
    return;
  }
  // Inline binary data is base64 whatever the appended data uses; only appended data follows the
  // encoding of its AppendedData element.
  const bool base64 = m_Element.Attribute("format") && *m_Element.Attribute("format") == "binary" ? true
                                                                                                  : m_Places.appendedBase64;
  m_Bytes = std::make_unique<XmlArrayBytes>(m_Path, m_Start, base64, m_Places.layout, m_Name);
  // Strings have no fixed length, so their count can only be checked by reading them, in SkipAll.
  if (m_Type.kind != XmlValueType::String)
  {
    // Whole bytes for packed bits: 10 bits take 10 / 8 = 1 byte and one more for the remainder, 2
    // in all. For numbers the multiplication below replaces this value, so 5 Int32 values take 20
    // bytes.
    std::uint64_t bytes = count / 8 + (count % 8 != 0);
    const bool tooMany = m_Type.kind != XmlValueType::Bit && __builtin_mul_overflow(count, m_Type.bytes, &bytes);
    if (tooMany || bytes != m_Bytes->Size())
    {
      Damage("its data holds " + std::to_string(m_Bytes->Size()) + " bytes, where its " + std::to_string(count) +
             " values take " + (tooMany ? "more than 64 bits count" : std::to_string(bytes)));
    }
  }
  m_Buffer.resize(64 * 1024);
}

// Takes the next blank-separated word and counts the lines it passes. It returns false at the end
// of the file or at '<', which stays unread, so asking again gives false again.
bool XmlArrayValues::NextText(std::string & word)
{
  word.clear();
  int c = m_File->Peek();
  while (IsBlank(c))
  {
    m_Line += c == '\n' ? 1 : 0;
    m_File->Get();
    c = m_File->Peek();
  }
  while (c >= 0 && c != '<' && !IsBlank(c))
  {
    if (word.size() == LongestWord)
    {
      Damage("line " + std::to_string(m_Line) + ": a word longer than " + std::to_string(LongestWord) + " characters");
    }
    word += static_cast<char>(m_File->Get());
    c = m_File->Peek();
  }
  return !word.empty();
}

bool XmlArrayValues::NextByte(unsigned char & byte)
{
  // Refills only when the buffer is used up; a read of 0 bytes means that the array has ended.
  if (m_BufferAt == m_BufferEnd)
  {
    m_BufferEnd = m_Bytes->Read(m_Buffer.data(), m_Buffer.size());
    m_BufferAt = 0;
    if (m_BufferEnd == 0)
    {
      return false;
    }
  }
  byte = m_Buffer[m_BufferAt++];
  return true;
}

bool XmlArrayValues::Next(std::int64_t & integer, double & real)
{
  // The call after the last value also looks for surplus text, so a caller must go on until false
  // to have that checked. Binary data needs no such look, as Expect compared its size.
  if (m_Read == m_Count)
  {
    if (m_Text)
    {
      std::string word;
      if (NextText(word))
      {
        Damage("line " + std::to_string(m_Line) + ": more than the " + std::to_string(m_Count) + " values it holds");
      }
    }
    return false;
  }
  // Counted before the value is read, so the messages below use m_Read - 1, both for the index of
  // this value and for the number of values before it.
  ++m_Read;
  if (m_Text)
  {
    std::string word;
    if (!NextText(word))
    {
      Damage("line " + std::to_string(m_Line) + ": " + std::to_string(m_Read - 1) + " of its " + std::to_string(m_Count) +
             " values before its data ends");
    }
    if (m_Type.kind == XmlValueType::Real)
    {
      // A Float32 must also fit a float: 1e39 is refused there but is within reach of a Float64.
      if (!ParseDecimalReal(word, real) || (m_Type.bytes == 4 && std::fabs(real) > FLT_MAX))
      {
        Damage("line " + std::to_string(m_Line) + ": " + QuotedWord(word) + " is not a finite decimal number of its type");
      }
      integer = 0;
      return true;
    }
    // An unsigned 64-bit value beyond the signed range counts as the largest signed one.
    std::uint64_t unsignedValue = 0;
    // Only a word that fails as a signed number and parses as an unsigned one is capped.
    // 9223372036854775808 in a UInt64 array becomes 9223372036854775807, while smaller words go on
    // to the ordinary branch.
    if (m_Type.bytes == 8 && !m_Type.isSigned && !ParseDecimalInteger(word, integer) &&
        ParseDecimalUnsigned(word, unsignedValue))
    {
      integer = std::numeric_limits<std::int64_t>::max();
    }
    else if (!ParseDecimalInteger(word, integer) || !InIntegerRange(integer, m_Type))
    {
      Damage("line " + std::to_string(m_Line) + ": " + QuotedWord(word) + " is not a decimal integer of its type");
    }
    real = static_cast<double>(integer);
    return true;
  }
  // Eight bytes hold the widest type in the table; the loop fills only as many as this type has.
  unsigned char bytes[8];
  for (std::uint64_t k = 0; k < m_Type.bytes; ++k)
  {
    if (!NextByte(bytes[k]))
    {
      Damage("its data ends inside value " + std::to_string(m_Read - 1));
    }
  }
  BinaryNumberType number;
  number.real = m_Type.kind == XmlValueType::Real;
  number.bytes = m_Type.bytes;
  number.isSigned = m_Type.isSigned;
  DecodeBinaryNumber(bytes, number, m_Places.layout.bigEndian, integer, real);
  return true;
}

void XmlArrayValues::SkipAll()
{
  if (m_Type.kind == XmlValueType::Bit)
  {
    std::string word;
    unsigned char byte = 0;
    for (m_Read = 0; m_Read < m_Count; ++m_Read)
    {
      // Text holds one word per bit, whereas binary data needs a new byte only at every eighth
      // bit: 10 bits fetch bytes at bits 0 and 8.
      if (m_Text ? !NextText(word) : (m_Read % 8 == 0 && !NextByte(byte)))
      {
        Damage("its data ends after " + std::to_string(m_Read) + " of its " + std::to_string(m_Count) + " bits");
      }
      if (m_Text && word != "0" && word != "1")
      {
        Damage("line " + std::to_string(m_Line) + ": " + QuotedWord(word) + " is not a bit (0 or 1)");
      }
    }
    if (m_Text && NextText(word))
    {
      Damage("line " + std::to_string(m_Line) + ": more than the " + std::to_string(m_Count) + " bits it holds");
    }
    return;
  }
  if (m_Type.kind != XmlValueType::String)
  {
    std::int64_t integer = 0;
    double real = 0;
    // Next does the checking; the numbers themselves are dropped.
    while (Next(integer, real))
    {
    }
    return;
  }
  // Strings: their characters, each ended by a zero.
  std::uint64_t strings = 0;
  // True at first, so that an array of 0 strings may be empty. After that it tells whether the
  // last character read was a zero.
  bool ended = true;
  if (m_Text)
  {
    std::string word;
    while (NextText(word))
    {
      // In text each character is written as its decimal code, so "72 105 0" is one string of two
      // characters.
      std::int64_t code = 0;
      if (!ParseDecimalInteger(word, code) || code < 0 || code > 255)
      {
        Damage("line " + std::to_string(m_Line) + ": " + QuotedWord(word) + " is not a character code");
      }
      strings += code == 0 ? 1 : 0;
      ended = code == 0;
    }
  }
  else
  {
    unsigned char byte = 0;
    while (NextByte(byte))
    {
      strings += byte == 0 ? 1 : 0;
      ended = byte == 0;
    }
  }
  if (strings != m_Count || !ended)
  {
    Damage("it holds " + std::to_string(strings) + " strings" + (ended ? "" : " and an unfinished one") + ", not " +
           std::to_string(m_Count));
  }
}

} // namespace tarvic::meshfile
