// Damage of NIfTI, NRRD and MetaImage files by their fields: what their headers say about the
// voxels' encoding, place and spacing.
#include "tarvicStructureDamage.h"

#include "tarvicCompressedBytes.h"
#include "tarvicVoxelValues.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

namespace tarvic::testing
{
namespace
{

// The limit given to InflateBytes for gzip and zlib voxels: 268,435,456 bytes, which is 2^26
// voxels (the most VoxelCount accepts) of 4 bytes each.
constexpr std::size_t LargestStream = std::size_t(1) << 28;

std::string Lower(std::string text)
{
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char above 0x7F can be.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trimmed(const std::string & text)
{
  const std::size_t first = text.find_first_not_of(" \t\r");
  const std::size_t last = text.find_last_not_of(" \t\r");
  // Text that is empty or all blanks has no first position; calling substr with npos would throw,
  // so it yields an empty string. The "\r" in the set drops the carriage return that a CRLF header
  // leaves at the end of a value.
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Splits at any run of white space, so empty or blank text gives no words; callers use that to
// recognise a field that is absent or has no value.
std::vector<std::string> Words(const std::string & text)
{
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
  {
    words.push_back(word);
  }
  return words;
}

/** A text header split into its lines, and the bytes after it. */
struct TextParts
{
  // Without their newlines, which Joined puts back. Line numbers from FieldLine index this vector
  // and go stale as soon as a line above them is inserted or erased.
  std::vector<std::string> lines;
  // Kept byte for byte, so a damaged header can be put in front of the voxels exactly as they
  // were.
  std::string data;
};

// Undoes the split. `afterHeader` is "\n" for NRRD, whose header ends with a blank line, and ""
// for MetaImage, where the newline of the ElementDataFile line already ends the header.
std::string Joined(const TextParts & parts, const char * afterHeader)
{
  std::string text;
  for (const std::string & line : parts.lines)
  {
    text += line + "\n";
  }
  return text + afterHeader + parts.data;
}

/** The line of a field "name: value" (NRRD, any case) or "Name = value" (MetaImage), or -1. */
long FieldLine(const TextParts & parts, const std::string & name, const std::string & separator)
{
  for (std::size_t k = 0; k < parts.lines.size(); ++k)
  {
    // The first separator divides the line, so a value may contain it again. The separator must
    // match exactly: with " = ", a line "DimSize=4 4" is not found. Names are compared without
    // case in both formats, and the first matching line wins.
    const std::size_t at = parts.lines[k].find(separator);
    if (at != std::string::npos && Lower(Trimmed(parts.lines[k].substr(0, at))) == Lower(name))
    {
      return static_cast<long>(k);
    }
  }
  return -1;
}

// `line` must come from FieldLine with the same separator, otherwise the find below may fail. A
// line of -1 gives an empty string, so the two calls can be nested without a check, but a missing
// field then looks the same as an empty one.
std::string FieldValue(const TextParts & parts, long line, const std::string & separator)
{
  if (line < 0)
  {
    return std::string();
  }
  const std::string & text = parts.lines[static_cast<std::size_t>(line)];
  return Trimmed(text.substr(text.find(separator) + separator.size()));
}

/** Sets a field's line (a new one before `before`, or at the end, where it has none). */
void SetField(TextParts & parts, const std::string & name, const std::string & separator, const std::string & value,
              long before = -1)
{
  const long line = FieldLine(parts, name, separator);
  const std::string text = name + separator + value;
  if (line >= 0)
  {
    // The line is rewritten where it stands, in the caller's spelling of the name, and `before`
    // plays no part.
    parts.lines[static_cast<std::size_t>(line)] = text;
  }
  else if (before >= 0)
  {
    // This moves the line at `before` and those after it down by one, so a caller that adds a
    // second field has to look up its position again.
    parts.lines.insert(parts.lines.begin() + before, text);
  }
  else
  {
    parts.lines.push_back(text);
  }
}

// Takes out the first matching line only and does nothing where there is none. Lines below it move
// up by one.
void RemoveField(TextParts & parts, const std::string & name, const std::string & separator)
{
  const long line = FieldLine(parts, name, separator);
  if (line >= 0)
  {
    parts.lines.erase(parts.lines.begin() + line);
  }
}

/** A token of a thousand characters or more in place of a value written as text. */
std::string LongToken(MutationRandom & random, std::string & kind)
{
  const std::size_t length = random.Between(1000, 5000);
  switch (random.Below(3))
  {
    case 0:
      kind = "letters";
      return std::string(length, 'A');
    case 1:
      kind = "digits";
      return std::string(length, '1');
    default:
      kind = "a decimal number";
      // The two characters of "0." and the final "1" make up the other three: a length of 1000
      // gives 2 + 997 + 1 characters.
      return "0." + std::string(length - 3, '0') + "1";
  }
}

/** A value just or far outside what the type holds. */
std::string OutOfRange(const ValueType & type, MutationRandom & random)
{
  if (type.real)
  {
    const char * const reals[] = { "1e39", "-1e39", "1e309", "-1e309" };
    // A 4-byte real draws from all four texts, since 1e39 already exceeds a float's largest value
    // of about 3.4e38. A wider real draws only from the last two, index 2 or 3, since a double
    // reaches about 1.8e308.
    return reals[random.Below(type.bytes == 4 ? 4 : 2) + (type.bytes == 4 ? 0 : 2)];
  }
  // For a type that holds 0 to 255 the first three are 256, -1 and 300.
  const double values[] = { type.Highest() + 1, type.Lowest() - 1, type.Highest() + 45, 1e12, -1e12 };
  char text[64];
  // "%.0f" writes whole numbers without an exponent, so 1e12 becomes 1000000000000 and still reads
  // as an integer.
  std::snprintf(text, sizeof(text), "%.0f", values[random.Below(5)]);
  return text;
}

/** The voxels written as text, one row of the first axis to a line, one of them damaged by
 *  `random` (a long token, a value out of range) or none. */
std::string TextVoxels(const std::vector<double> & values, std::uint64_t rowLength, const ValueType & type,
                       MutationRandom & random, std::string & what)
{
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const double value : values)
  {
    texts.push_back(ValueText(value, type));
  }
  // Of a hundred draws, 0 to 19 leave the voxels undamaged, 20 to 59 put in a long token and 60 to
  // 99 a value out of range. Where nothing is damaged `what` is not written, so the caller has to
  // pass it in empty.
  const std::uint64_t choice = random.Below(100);
  if (choice >= 20 && !texts.empty())
  {
    const std::size_t k = static_cast<std::size_t>(random.Below(texts.size()));
    std::string kind;
    const std::string old = texts[k];
    texts[k] = choice < 60 ? LongToken(random, kind) : OutOfRange(type, random);
    what = ", value " + std::to_string(k) + " (" + old + ") written as " +
           (choice < 60 ? std::to_string(texts[k].size()) + " characters (" + kind + ")" : "\"" + texts[k] + "\"");
  }
  std::string text;
  for (std::size_t k = 0; k < texts.size(); ++k)
  {
    text += texts[k];
    // With a row length of 3, the values at 2, 5, 8 and so on end a line. A row length of 0 would
    // put all values on one line, and the test for it also avoids a division by zero.
    text += (rowLength > 0 && (k + 1) % rowLength == 0) ? '\n' : ' ';
  }
  return text;
}

// --- NRRD ---

bool SplitNrrd(const std::string & bytes, TextParts & parts)
{
  // The first empty line ends the header. A header without one, or with CRLF line ends, does not
  // contain "\n\n" and is refused.
  const std::size_t blank = bytes.find("\n\n");
  if (bytes.compare(0, 4, "NRRD") != 0 || blank == std::string::npos)
  {
    return false;
  }
  std::istringstream lines(bytes.substr(0, blank));
  for (std::string line; std::getline(lines, line);)
  {
    parts.lines.push_back(line);
  }
  parts.data = bytes.substr(blank + 2);
  return true;
}

/** The vectors of "space directions": "(a,b,c)" or "none". */
std::vector<std::string> VectorTexts(const std::string & value)
{
  std::vector<std::string> texts;
  // Words would not do here, since a vector may have blanks inside its brackets. "none (0, 1, 0)"
  // gives "none", which ends at the blank, then "(0, 1, 0)", which ends after its bracket. A
  // vector whose bracket is never closed takes the rest of the text.
  for (std::size_t at = value.find_first_not_of(' '); at != std::string::npos; at = value.find_first_not_of(' ', at))
  {
    const std::size_t end = value[at] == '(' ? value.find(')', at) : value.find(' ', at);
    const std::size_t stop = end == std::string::npos ? value.size() : (value[at] == '(' ? end + 1 : end);
    texts.push_back(value.substr(at, stop - at));
    at = stop;
  }
  return texts;
}

// Brackets and commas become blanks, so "(0,1.5,0)" reads as three words. The word "none" is no
// number, so strtod makes it 0 and it comes back as a single component.
std::vector<double> Components(std::string vector)
{
  for (char & c : vector)
  {
    c = c == '(' || c == ')' || c == ',' ? ' ' : c;
  }
  std::vector<double> values;
  for (const std::string & word : Words(vector))
  {
    values.push_back(std::strtod(word.c_str(), nullptr));
  }
  return values;
}

// Takes texts rather than numbers so that words such as "nan" or "-inf" are written just as
// chosen.
std::string VectorText(const std::vector<std::string> & components)
{
  std::string text = "(";
  for (std::size_t k = 0; k < components.size(); ++k)
  {
    text += (k ? "," : "") + components[k];
  }
  return text + ")";
}

/** The number of voxels of a header's sizes, and the length of a row (its first size); false where
 *  there are none, a size is 0, or the count is too large to damage in memory. */
bool VoxelCount(const std::vector<std::string> & sizes, std::uint64_t & count, std::uint64_t & rowLength)
{
  if (sizes.empty())
  {
    return false;
  }
  count = 1;
  for (const std::string & size : sizes)
  {
    const unsigned long long n = std::strtoull(size.c_str(), nullptr, 10);
    // Text that is not a number also reads as 0 and is refused. Testing n by itself first keeps
    // the product from overflowing: both factors are then at most 2^26. Sizes 512 512 256 make
    // exactly 2^26 and pass; 512 512 300 make 78,643,200 and do not.
    if (n == 0 || n > (1ull << 26) || count * n > (1ull << 26))
    {
      return false;
    }
    count *= n;
  }
  rowLength = std::strtoull(sizes[0].c_str(), nullptr, 10);
  return true;
}

/** The voxel values of an NRRD file whose voxels follow its header, raw or gzip; false otherwise. */
bool NrrdValues(const TextParts & parts, std::vector<double> & values, ValueType & type, std::uint64_t & rowLength)
{
  type = NrrdValueType(Lower(FieldValue(parts, FieldLine(parts, "type", ": "), ": ")));
  const std::string encoding = Lower(FieldValue(parts, FieldLine(parts, "encoding", ": "), ": "));
  // With any of these fields the voxels are not simply the bytes that start right after the
  // header, so they can't be taken from parts.data.
  if (!type.Known() || FieldLine(parts, "data file", ": ") >= 0 || FieldLine(parts, "byte skip", ": ") >= 0 ||
      FieldLine(parts, "line skip", ": ") >= 0)
  {
    return false;
  }
  std::uint64_t count = 0;
  if (!VoxelCount(Words(FieldValue(parts, FieldLine(parts, "sizes", ": "), ": ")), count, rowLength))
  {
    return false;
  }
  std::string raw;
  if (encoding == "raw")
  {
    raw = parts.data;
  }
  else if (encoding == "gzip" || encoding == "gz")
  {
    const InflatedBytes stream = InflateBytes(parts.data, 0, StreamWrapping::Gzip, LargestStream);
    if (!stream.whole)
    {
      return false;
    }
    raw = stream.bytes;
  }
  // An encoding other than raw or gzip left `raw` empty, so it ends here too. Bytes beyond the
  // voxels are accepted and ignored.
  if (raw.size() < count * type.bytes)
  {
    return false;
  }
  // A missing endian field counts as little-endian.
  const bool big = Lower(FieldValue(parts, FieldLine(parts, "endian", ": "), ": ")) == "big";
  values = StoredValues(raw, 0, count, type, big);
  return true;
}

const char * TextEncoding(MutationRandom & random)
{
  const char * const words[] = { "ascii", "txt", "text" };
  return words[random.Below(3)];
}

// Damages the spacing in one of six ways: 0 sets a direction to none, 1 makes one of its
// components non-finite, 2 to 4 replace the space fields by a spacings line (one odd value, all
// nan, or unharmed), and 5 removes the spacing altogether. Returns an empty string where the
// header gives nothing to work on.
std::string NrrdSpacingDamage(TextParts & parts, MutationRandom & random)
{
  const long directionsLine = FieldLine(parts, "space directions", ": ");
  std::vector<std::string> vectors = Words(FieldValue(parts, FieldLine(parts, "spacings", ": "), ": "));
  std::vector<double> spacings;
  for (const std::string & word : vectors)
  {
    spacings.push_back(std::strtod(word.c_str(), nullptr));
  }
  if (directionsLine >= 0)
  {
    vectors = VectorTexts(FieldValue(parts, directionsLine, ": "));
    // Where both fields are given the directions win, and the numbers read from "spacings" are
    // dropped.
    spacings.clear();
    for (const std::string & vector : vectors)
    {
      const std::vector<double> c = Components(vector);
      double sum = 0;
      for (const double v : c)
      {
        sum += v * v;
      }
      // An axis's spacing is the length of its direction: (0,3,4) gives 5.
      spacings.push_back(std::sqrt(sum));
    }
  }
  if (vectors.empty())
  {
    return std::string();
  }
  const std::size_t axis = static_cast<std::size_t>(random.Below(vectors.size()));
  // Choices 0 and 1 need space directions. Without them the draw is 0 to 3 moved up by 2, which
  // leaves 2 to 5.
  const std::uint64_t choice = random.Below(directionsLine >= 0 ? 6 : 4) + (directionsLine >= 0 ? 0 : 2);
  // Also removes "spacings", so that SetField below writes a new line at the chosen place instead
  // of reusing the old one. Line numbers found earlier, such as directionsLine, no longer hold
  // after this runs.
  const auto dropSpace = [&parts] {
    for (const char * name : { "space directions", "space origin", "space", "space dimension", "spacings" })
    {
      RemoveField(parts, name, ": ");
    }
  };
  if (choice == 0 || choice == 1)
  {
    std::string what;
    if (choice == 0)
    {
      what = "space direction " + vectors[axis] + " of axis " + std::to_string(axis + 1) + " set to none";
      vectors[axis] = "none";
    }
    else
    {
      std::vector<std::string> components;
      for (const double value : Components(vectors[axis]))
      {
        char text[32];
        // Seventeen significant digits bring a double back exactly, so the components that are not
        // damaged keep their values.
        std::snprintf(text, sizeof(text), "%.17g", value);
        components.push_back(text);
      }
      if (components.empty())
      {
        return std::string();
      }
      const char * const odd[] = { "nan", "NaN", "inf", "-inf" };
      const std::size_t k = static_cast<std::size_t>(random.Below(components.size()));
      components[k] = odd[random.Below(4)];
      // The description has to be put together before vectors[axis] is overwritten, since it
      // quotes the old direction.
      what = "space direction " + vectors[axis] + " of axis " + std::to_string(axis + 1) + " set to " +
             VectorText(components);
      vectors[axis] = VectorText(components);
    }
    std::string value;
    for (const std::string & vector : vectors)
    {
      value += (value.empty() ? "" : " ") + vector;
    }
    SetField(parts, "space directions", ": ", value);
    return what;
  }
  if (choice == 5)
  {
    dropSpace();
    return "space, space directions and space origin taken out: no spacing given";
  }
  std::vector<std::string> values;
  for (const double spacing : spacings)
  {
    char text[32];
    std::snprintf(text, sizeof(text), "%.17g", spacing);
    values.push_back(text);
  }
  std::string what;
  if (choice == 2)
  {
    // 1e-320 is above zero but below the smallest normal double, about 2.2e-308, so it is held
    // only as a subnormal number and becomes 0 as a float.
    const char * const odd[] = { "nan", "NaN", "inf", "-inf", "0", "1e-320" };
    const std::string old = values[axis];
    values[axis] = random.Chance(20) ? "-" + old : odd[random.Below(6)];
    what = " (axis " + std::to_string(axis + 1) + ": " + values[axis] + ")";
  }
  else if (choice == 3)
  {
    std::fill(values.begin(), values.end(), "nan");
    what = " (all nan)";
  }
  dropSpace();
  std::string line;
  for (const std::string & value : values)
  {
    line += (line.empty() ? "" : " ") + value;
  }
  // Looked up only after dropSpace, because removed lines may have stood above "sizes". The new
  // line goes right below it, or at the end where there is no such field.
  const long sizesLine = FieldLine(parts, "sizes", ": ");
  SetField(parts, "spacings", ": ", line, sizesLine >= 0 ? sizesLine + 1 : -1);
  return "space fields replaced by \"spacings: " + line + "\"" + what;
}

// Works on a split copy and assigns `bytes` only at the end, so an empty result means that the
// file is unchanged. Of a hundred draws, 0 to 14 change only the encoding's name, 15 to 59 rewrite
// the voxels as text and the rest damage the spacing.
std::string NrrdDamage(std::string & bytes, MutationRandom & random)
{
  TextParts parts;
  if (!SplitNrrd(bytes, parts) || FieldLine(parts, "encoding", ": ") < 0)
  {
    return std::string();
  }
  const std::uint64_t choice = random.Below(100);
  std::string what;
  if (choice < 15)
  {
    const std::string old = FieldValue(parts, FieldLine(parts, "encoding", ": "), ": ");
    const char * encoding = TextEncoding(random);
    SetField(parts, "encoding", ": ", encoding);
    what = "encoding " + old + " said to be " + encoding + " over its voxels as they are";
  }
  else if (choice < 60)
  {
    std::vector<double> values;
    ValueType type;
    std::uint64_t rowLength = 0;
    if (!NrrdValues(parts, values, type, rowLength))
    {
      return std::string();
    }
    std::string damage;
    const char * encoding = TextEncoding(random);
    // Here the data and the encoding field change together, so the file is a consistent text file
    // apart from the one value that TextVoxels may have damaged.
    parts.data = TextVoxels(values, rowLength, type, random, damage);
    SetField(parts, "encoding", ": ", encoding);
    what = "voxels written as text (encoding: " + std::string(encoding) + ")" + damage;
  }
  else
  {
    what = NrrdSpacingDamage(parts, random);
    if (what.empty())
    {
      return what;
    }
  }
  bytes = Joined(parts, "\n");
  return what;
}

// --- MetaImage ---

bool SplitMetaImage(const std::string & bytes, TextParts & parts)
{
  // The header ends with the line of ElementDataFile, and whatever follows its newline is voxel
  // data. A file without that key, or with no newline after it, is refused.
  const std::size_t key = bytes.find("ElementDataFile");
  const std::size_t end = key == std::string::npos ? key : bytes.find('\n', key);
  if (end == std::string::npos)
  {
    return false;
  }
  std::istringstream lines(bytes.substr(0, end));
  for (std::string line; std::getline(lines, line);)
  {
    parts.lines.push_back(line);
  }
  parts.data = bytes.substr(end + 1);
  return true;
}

// Accepts "true" in any case and "1". The empty text of a missing field is false, so absent flags
// count as not set.
bool IsTrue(const std::string & value)
{
  const std::string v = Lower(value);
  return v == "true" || v == "1";
}

/** The voxel values of a MetaImage file whose voxels follow its header, raw or zlib. */
bool MetaImageValues(const TextParts & parts, std::vector<double> & values, ValueType & type, std::uint64_t & rowLength)
{
  type = MetaImageValueType(FieldValue(parts, FieldLine(parts, "ElementType", " = "), " = "));
  // Only voxels in the same file can be read, and the word LOCAL must match in case. A channel
  // count is refused whatever its value, because the number of voxels is worked out from DimSize
  // alone.
  if (!type.Known() || FieldValue(parts, FieldLine(parts, "ElementDataFile", " = "), " = ") != "LOCAL" ||
      FieldLine(parts, "ElementNumberOfChannels", " = ") >= 0)
  {
    return false;
  }
  std::uint64_t count = 0;
  if (!VoxelCount(Words(FieldValue(parts, FieldLine(parts, "DimSize", " = "), " = ")), count, rowLength))
  {
    return false;
  }
  std::string raw = parts.data;
  if (IsTrue(FieldValue(parts, FieldLine(parts, "CompressedData", " = "), " = ")))
  {
    const InflatedBytes stream = InflateBytes(parts.data, 0, StreamWrapping::Zlib, LargestStream);
    if (!stream.whole)
    {
      return false;
    }
    raw = stream.bytes;
  }
  if (raw.size() < count * type.bytes)
  {
    return false;
  }
  // The byte order may be given under either name; with neither, the voxels are read as
  // little-endian.
  const bool big = IsTrue(FieldValue(parts, FieldLine(parts, "ElementByteOrderMSB", " = "), " = ")) ||
                   IsTrue(FieldValue(parts, FieldLine(parts, "BinaryDataByteOrderMSB", " = "), " = "));
  values = StoredValues(raw, 0, count, type, big);
  return true;
}

// Picks one kind of damage by a draw of a hundred: below 25 the header size, below 40 BinaryData,
// below 55 the compression fields, below 75 the voxels as text, below 85 the data file's name, and
// otherwise the spacing. As for NRRD, `bytes` is assigned only at the end, so an empty result
// leaves it unchanged.
std::string MetaImageDamage(std::string & bytes, MutationRandom & random)
{
  TextParts parts;
  if (!SplitMetaImage(bytes, parts))
  {
    return std::string();
  }
  const std::string sep = " = ";
  // New fields are inserted before this line, because ElementDataFile has to stay last: what comes
  // after it is taken as voxels.
  const long dataLine = FieldLine(parts, "ElementDataFile", sep);
  const bool compressed = IsTrue(FieldValue(parts, FieldLine(parts, "CompressedData", sep), sep));
  const std::uint64_t choice = random.Below(100);
  std::string what;
  if (choice < 25)
  {
    // The voxels' offset in the file as it came. Adding a HeaderSize line moves them further on,
    // so this value then points before their new start.
    const std::size_t headerBytes = bytes.size() - parts.data.size();
    const std::uint64_t sizes[] = { 1, 10, 100, headerBytes, headerBytes + 1, 1000, random.Between(1, 1000000), 1000000 };
    const std::int64_t value = random.Chance(25) ? -1 : static_cast<std::int64_t>(sizes[random.Below(8)]);
    SetField(parts, "HeaderSize", sep, std::to_string(value), dataLine);
    what = "HeaderSize = " + std::to_string(value) + " given";
  }
  else if (choice < 40)
  {
    const char * word = random.Chance(50) ? "False" : "false";
    SetField(parts, "BinaryData", sep, word, dataLine);
    what = std::string("BinaryData = ") + word + " said over its " + (compressed ? "compressed" : "binary") + " voxels";
    if (compressed && random.Chance(50))
    {
      // The field is known to exist, since `compressed` was read from it, so it is replaced in
      // place and needs no position.
      SetField(parts, "CompressedData", sep, "False");
      what += ", CompressedData = False";
    }
  }
  else if (choice < 55)
  {
    if (compressed)
    {
      if (random.Chance(50))
      {
        SetField(parts, "CompressedData", sep, "False");
        what = "CompressedData = False said over its compressed voxels";
      }
      else
      {
        RemoveField(parts, "CompressedDataSize", sep);
        what = "CompressedDataSize taken out";
      }
    }
    else
    {
      SetField(parts, "CompressedData", sep, "True", dataLine);
      what = "CompressedData = True said over its raw voxels";
      if (random.Chance(50))
      {
        // Looked up again instead of using dataLine: if CompressedData was just inserted,
        // ElementDataFile is now one line lower.
        SetField(parts, "CompressedDataSize", sep, std::to_string(parts.data.size()),
                 FieldLine(parts, "ElementDataFile", sep));
        what += ", with CompressedDataSize = " + std::to_string(parts.data.size());
      }
    }
  }
  else if (choice < 75)
  {
    std::vector<double> values;
    ValueType type;
    std::uint64_t rowLength = 0;
    if (!MetaImageValues(parts, values, type, rowLength))
    {
      return std::string();
    }
    std::string damage;
    parts.data = TextVoxels(values, rowLength, type, random, damage);
    // The voxels are plain text now, so the fields that describe a compressed stream must go.
    // Removing them can move ElementDataFile up, which is why the next SetField asks for its line
    // afresh.
    RemoveField(parts, "CompressedData", sep);
    RemoveField(parts, "CompressedDataSize", sep);
    SetField(parts, "BinaryData", sep, "False", FieldLine(parts, "ElementDataFile", sep));
    what = "voxels written as text (BinaryData = False)" + damage;
  }
  else if (choice < 85)
  {
    // A file of the system outside the header's folder, by a path that climbs to the root from any
    // folder the runs lie in, or by its own.
    std::string up;
    // Going up from the root stays at the root, so steps beyond the folder's real depth do no harm
    // to the path.
    for (int k = 0; k < 16; ++k)
    {
      up += "../";
    }
    // Besides files elsewhere, the names include near misses of LOCAL in case and trailing blank,
    // and an empty one. The voxels stay behind the header in each case; only the name changes.
    const std::string names[] = { "missing.raw", up + "etc/passwd", "/etc/passwd", "local", "Local", "LOCAL ", "", "LIST" };
    const std::string name = names[random.Below(8)];
    SetField(parts, "ElementDataFile", sep, name);
    what = "ElementDataFile = \"" + name + "\"";
  }
  else
  {
    const long line = FieldLine(parts, "ElementSpacing", sep);
    if (line < 0)
    {
      return std::string();
    }
    if (random.Chance(25))
    {
      // `line` is still valid here, as nothing has been inserted or erased since it was looked up.
      parts.lines.erase(parts.lines.begin() + line);
      what = "ElementSpacing taken out";
    }
    else
    {
      std::vector<std::string> values = Words(FieldValue(parts, line, sep));
      if (values.empty())
      {
        return std::string();
      }
      const char * const odd[] = { "nan", "inf", "-inf", "0", "-1", "1e-320" };
      const std::size_t axis = static_cast<std::size_t>(random.Below(values.size()));
      values[axis] = odd[random.Below(6)];
      std::string value;
      for (const std::string & v : values)
      {
        value += (value.empty() ? "" : " ") + v;
      }
      SetField(parts, "ElementSpacing", sep, value);
      what = "ElementSpacing = " + value;
    }
  }
  bytes = Joined(parts, "");
  return what;
}

// --- NIfTI ---

std::string NiftiDamage(std::string & bytes, MutationRandom & random)
{
  // 348 bytes is the length of a NIfTI-1 header; the writes below reach at most byte 91, so they
  // stay inside it.
  if (bytes.size() < 348)
  {
    return std::string();
  }
  // The header starts with its own length, 348 or 0x15C, which is stored as 00 00 01 5C in a
  // big-endian file. The length 4 is passed because the text starts with null bytes and would
  // otherwise be empty. Anything else is treated as little-endian.
  const bool big = bytes.compare(0, 4, std::string("\0\0\x01\x5c", 4)) == 0;
  const float odd[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f, -1.5f,
                        1e-30f };
  // Must keep the order of `odd`, since one index picks both the value and its name.
  const char * const oddNames[] = { "nan", "inf", "0", "-1.5", "1e-30" };
  const std::size_t which = static_cast<std::size_t>(random.Below(5));
  const bool all = random.Chance(20);
  const std::size_t axis = static_cast<std::size_t>(random.Between(1, 3));
  // Starts at 1 because pixdim[0] is not a spacing. The loop runs once for a single axis, or over
  // 1 to 3 for all.
  for (std::size_t k = all ? 1 : axis; k <= (all ? 3 : axis); ++k)
  {
    std::uint32_t stored = 0;
    std::memcpy(&stored, &odd[which], 4);
    for (unsigned b = 0; b < 4; ++b)
    {
      // pixdim starts at byte 76 with 4 bytes an entry, so axis 2 is bytes 84 to 87. Shifting out
      // the bytes makes the result independent of the machine's own order: -1.5 is 0xBFC00000,
      // written BF C0 00 00 for big-endian and 00 00 C0 BF for little-endian.
      bytes[76 + 4 * k + b] = static_cast<char>((stored >> (8 * (big ? 3 - b : b))) & 0xFF);
    }
  }
  return std::string("pixdim[") + (all ? "1..3" : std::to_string(axis)) + "] set to " + oddNames[which];
}

} // namespace

// Changes `bytes` in place and returns a description of the damage. An empty string means that
// nothing was changed, either because the layout has no damage here or because the file lacks what
// the drawn damage needs; callers have to check for it.
std::string ImageStructureDamage(std::string & bytes, FileLayout layout, MutationRandom & random)
{
  switch (layout)
  {
    case FileLayout::Nrrd:
      return NrrdDamage(bytes, random);
    case FileLayout::MetaImage:
      return MetaImageDamage(bytes, random);
    case FileLayout::Nifti:
      return NiftiDamage(bytes, random);
    default:
      return std::string();
  }
}

} // namespace tarvic::testing
