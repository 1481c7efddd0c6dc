/*
 * Decodes voxel values, binary or text, into doubles and compares two sets of them by count and
 * sum. The lookups turn a format's own name or code for a type into a ValueType, which then steers
 * the rest: how StoredValues decodes bytes, which range ReadTextValues accepts and how ValueText
 * prints. Summarise reduces values to a ValueSummary, and ValueProblem holds the summary of what a
 * reader loaded against the promised one. An empty problem text means that no difference was
 * found.
 */
#include "tarvicVoxelValues.h"

#include "tarvicDecimalText.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace tarvic::testing
{
namespace
{

ValueType Whole(unsigned bytes, bool isSigned)
{
  return { bytes, false, isSigned };
}

// The braces give bytes, real and isSigned in that order. Lowest, Highest and Name ask for real
// first, so the sign flag of a real type does not affect them.
ValueType Real(unsigned bytes)
{
  return { bytes, true, true };
}

// A fixed set of characters, so the answer does not depend on the locale, and a char with a
// negative value needs no cast as it would for isspace.
bool Blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// Two signed bytes give -2^15 = -32768. For reals it is the largest finite value negated, since
// FLT_MIN and DBL_MIN are the smallest positive normal values, not the lowest.
double ValueType::Lowest() const
{
  if (real)
  {
    return bytes == 4 ? -static_cast<double>(FLT_MAX) : -DBL_MAX;
  }
  return isSigned ? -std::ldexp(1.0, 8 * static_cast<int>(bytes) - 1) : 0.0;
}

// One bit fewer counts for a signed type: two bytes reach 2^15 - 1 = 32767 signed and 2^16 - 1 =
// 65535 unsigned. The whole types in the lookups below have at most 4 bytes, whose limits a double
// holds exactly.
double ValueType::Highest() const
{
  if (real)
  {
    return bytes == 4 ? static_cast<double>(FLT_MAX) : DBL_MAX;
  }
  return std::ldexp(1.0, 8 * static_cast<int>(bytes) - (isSigned ? 1 : 0)) - 1.0;
}

std::string ValueType::Name() const
{
  if (real)
  {
    return std::to_string(8 * bytes) + "-bit real";
  }
  return std::string(isSigned ? "signed " : "unsigned ") + std::to_string(8 * bytes) + "-bit";
}

// The name has to match exactly, case and inner spaces included. One that is not listed gives a
// default ValueType, as in the two lookups that follow.
ValueType NrrdValueType(const std::string & name)
{
  static const std::map<std::string, ValueType> types = {
    { "signed char", Whole(1, true) },
    { "int8", Whole(1, true) },
    { "int8_t", Whole(1, true) },
    { "uchar", Whole(1, false) },
    { "unsigned char", Whole(1, false) },
    { "uint8", Whole(1, false) },
    { "uint8_t", Whole(1, false) },
    { "short", Whole(2, true) },
    { "short int", Whole(2, true) },
    { "signed short", Whole(2, true) },
    { "signed short int", Whole(2, true) },
    { "int16", Whole(2, true) },
    { "int16_t", Whole(2, true) },
    { "ushort", Whole(2, false) },
    { "unsigned short", Whole(2, false) },
    { "unsigned short int", Whole(2, false) },
    { "uint16", Whole(2, false) },
    { "uint16_t", Whole(2, false) },
    { "int", Whole(4, true) },
    { "signed int", Whole(4, true) },
    { "int32", Whole(4, true) },
    { "int32_t", Whole(4, true) },
    { "uint", Whole(4, false) },
    { "unsigned int", Whole(4, false) },
    { "uint32", Whole(4, false) },
    { "uint32_t", Whole(4, false) },
    { "float", Real(4) },
    { "double", Real(8) },
  };
  const auto found = types.find(name);
  return found == types.end() ? ValueType() : found->second;
}

ValueType MetaImageValueType(const std::string & name)
{
  static const std::map<std::string, ValueType> types = {
    { "MET_CHAR", Whole(1, true) },    { "MET_UCHAR", Whole(1, false) }, { "MET_SHORT", Whole(2, true) },
    { "MET_USHORT", Whole(2, false) }, { "MET_INT", Whole(4, true) },    { "MET_UINT", Whole(4, false) },
    { "MET_FLOAT", Real(4) },          { "MET_DOUBLE", Real(8) },
  };
  const auto found = types.find(name);
  return found == types.end() ? ValueType() : found->second;
}

ValueType NiftiValueType(int datatype)
{
  switch (datatype)
  {
    case 2:
      return Whole(1, false);
    case 256:
      return Whole(1, true);
    case 4:
      return Whole(2, true);
    case 512:
      return Whole(2, false);
    case 8:
      return Whole(4, true);
    case 768:
      return Whole(4, false);
    case 16:
      return Real(4);
    case 64:
      return Real(8);
    default:
      return ValueType();
  }
}

// The caller has to make sure that count values of type.bytes each, from the offset at onwards,
// lie within bytes, and that a value has no more than the 8 bytes that stored can take.
std::vector<double> StoredValues(const std::string & bytes, std::size_t at, std::uint64_t count, const ValueType & type,
                                 bool bigEndian)
{
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(count));
  unsigned char stored[8];
  for (std::uint64_t k = 0; k < count; ++k)
  {
    const char * from = bytes.data() + at + k * type.bytes;
    for (unsigned b = 0; b < type.bytes; ++b)
    {
      // Puts the least significant byte first whatever the file's order; the shifts below then
      // build the number alike on any machine. Big-endian bytes 01 02 are stored as 02 01 and give
      // 2 + 1 * 256 = 258.
      stored[b] = static_cast<unsigned char>(from[bigEndian ? type.bytes - 1 - b : b]);
    }
    std::uint64_t bits = 0;
    for (unsigned b = 0; b < type.bytes; ++b)
    {
      bits |= static_cast<std::uint64_t>(stored[b]) << (8 * b);
    }
    double value = 0;
    if (type.real && type.bytes == 4)
    {
      float f = 0;
      const auto narrow = static_cast<std::uint32_t>(bits);
      // Copies the bit pattern instead of converting the number; reading it through a float
      // pointer would break the language's aliasing rules.
      std::memcpy(&f, &narrow, 4);
      value = f;
    }
    else if (type.real)
    {
      std::memcpy(&value, &bits, 8);
    }
    else if (type.isSigned && type.bytes < 8 && ((bits >> (8 * type.bytes - 1)) & 1))
    {
      // The top bit is set, so the number is negative in two's complement: the two bytes FFFE read
      // as 65534, less 65536, give -2. The condition keeps 8-byte values out because shifting by
      // 64 bits is undefined.
      value = static_cast<double>(static_cast<std::int64_t>(bits) - (std::int64_t(1) << (8 * type.bytes)));
    }
    else
    {
      value = static_cast<double>(bits);
    }
    values.push_back(value);
  }
  return values;
}

std::string ValueText(double value, const ValueType & type)
{
  char text[64];
  if (type.real)
  {
    // 9 significant digits for a float and 17 for a double are enough for the text to be read back
    // as the same value.
    std::snprintf(text, sizeof(text), "%.*g", type.bytes == 4 ? 9 : 17, value);
  }
  else
  {
    std::snprintf(text, sizeof(text), "%.0f", value);
  }
  return text;
}

// Stops at the first problem and keeps the values read before it. Text after the last wanted value
// is not looked at, and a count of 0 reads nothing.
TextValues ReadTextValues(const std::string & bytes, std::size_t at, std::uint64_t count, const ValueType & type)
{
  TextValues read;
  std::size_t k = at;
  while (read.values.size() < count)
  {
    while (k < bytes.size() && Blank(bytes[k]))
    {
      ++k;
    }
    if (k >= bytes.size())
    {
      read.problem = "its text holds " + std::to_string(read.values.size()) + " values where its header promises " +
                     std::to_string(count);
      return read;
    }
    std::size_t end = k;
    while (end < bytes.size() && !Blank(bytes[end]))
    {
      ++end;
    }
    const std::string token = bytes.substr(k, end - k);
    // Keeps messages short when a token is huge: one of 1000 characters is shown as its first 40
    // and its length.
    const std::string shown = token.size() > 40
                                ? token.substr(0, 40) + "... (" + std::to_string(token.size()) + " characters)"
                                : token;
    double value = 0;
    std::int64_t whole = 0;
    const bool number = type.real ? ReadDecimal(token, value) : ReadWholeNumber(token, whole);
    if (!type.real)
    {
      value = static_cast<double>(whole);
    }
    // The range is that of the stored type: for an unsigned 8-bit type both "256" and "-1" are
    // refused.
    if (!number || value < type.Lowest() || value > type.Highest())
    {
      read.problem = "its text value \"" + shown + "\" at byte " + std::to_string(k) + " is no " + type.Name() + " value";
      return read;
    }
    read.values.push_back(value);
    k = end;
  }
  return read;
}

ValueSummary Summarise(const std::vector<double> & values)
{
  ValueSummary summary;
  summary.known = true;
  summary.count = values.size();
  // Starts from the first value and not from 0, so that { -5, -2 } has -2 as its largest.
  summary.largest = values.empty() ? 0 : values.front();
  for (const double value : values)
  {
    summary.largest = std::max(summary.largest, value);
    summary.sum += value;
    summary.magnitude += std::fabs(value);
    summary.ones += value == 1.0;
  }
  return summary;
}

std::string ValueProblem(const ValueSummary & loaded, const ValueSummary & promised)
{
  if (!loaded.known || !promised.known)
  {
    return std::string();
  }
  if (loaded.count != promised.count)
  {
    return "it loaded " + std::to_string(loaded.count) + " values; its voxel data holds " + std::to_string(promised.count);
  }
  // The tolerance follows the sum of magnitudes, because rounding grows with the values even where
  // they cancel: 1000 and -1000 sum to 0, but their magnitude of 2000 allows a difference of 0.02.
  // A loaded sum that is not finite is asked for separately, since a NaN would pass the
  // comparison.
  if (!std::isfinite(loaded.sum) || std::fabs(loaded.sum - promised.sum) > 1e-5 * std::max(1.0, promised.magnitude))
  {
    char text[160];
    std::snprintf(text, sizeof(text), "its values loaded sum to %.9g; those its voxel data holds sum to %.9g", loaded.sum,
                  promised.sum);
    return text;
  }
  return std::string();
}

} // namespace tarvic::testing
