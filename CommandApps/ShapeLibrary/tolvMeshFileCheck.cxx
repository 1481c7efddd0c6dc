/*
 * Looks for reasons why a surface file does not hold what it announces, by comparing its counts
 * and words with the bytes it has. The file is loaded whole and handed to one check per format,
 * which gives back a message or an empty text. STL is judged by its size or its last line, OBJ
 * line by line, and legacy VTK by a walk that moves one position through the sections and stops at
 * the first problem or at a section it cannot skip. An empty text thus speaks only for the part
 * looked at.
 */
#include "tolvMeshFileCheck.h"

#include "tolvMeshFiles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

namespace tolv
{
namespace
{

std::string ReadWholeFile(const std::string & fileName)
{
  // Binary mode keeps the length of the string equal to the size on disk, which the size checks
  // rely on. A file that cannot be opened gives an empty string.
  std::ifstream in(fileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Lower(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool IsBlank(char c)
{
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

/** The text before the first blank of `text` from `at` on, and where the blanks after it end. */
std::string NextWord(const std::string & text, std::size_t & at)
{
  // Line ends count as blanks, so the word may come from a later line. `at` is left on the blank
  // that ends the word, not after it; an empty result means that only blanks were left.
  while (at < text.size() && IsBlank(text[at]))
  {
    ++at;
  }
  const std::size_t begin = at;
  while (at < text.size() && !IsBlank(text[at]))
  {
    ++at;
  }
  return text.substr(begin, at - begin);
}

// ---- STL ----

std::string StlProblem(const std::string & bytes)
{
  std::size_t at = 0;
  // A binary header may also begin with "solid", so the first 84 bytes must be printable text too.
  // They include the four count bytes: a count of 12 has zero bytes there, and the file is taken
  // as binary.
  const bool text = Lower(NextWord(bytes, at)) == "solid" &&
                    std::all_of(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 84),
                                [](char c) { return c == '\n' || c == '\r' || c == '\t' || (c >= 32 && c < 127); });
  if (text)
  {
    // The last word of a whole text STL is "endsolid" or the name after it.
    std::size_t end = bytes.size();
    while (end > 0 && IsBlank(bytes[end - 1]))
    {
      --end;
    }
    // The search starts at the last character that is not blank, so it finds the start of the last
    // line with words. Only the first word of that line is compared, so "endsolid part" passes. A
    // file of a single line is read from 0, gives "solid" and is reported.
    const std::size_t lineStart = bytes.rfind('\n', end == 0 ? 0 : end - 1);
    std::size_t lineAt = lineStart == std::string::npos ? 0 : lineStart + 1;
    if (Lower(NextWord(bytes, lineAt)) != "endsolid")
    {
      return "the text STL ends before its \"endsolid\" line: the file is cut short";
    }
    return std::string();
  }
  if (bytes.size() < 84)
  {
    return "it holds " + std::to_string(bytes.size()) + " bytes, fewer than the 84 of a binary STL header";
  }
  std::uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  // The sum is made in 64 bits, since 50 times a large 32-bit count would wrap. Two triangles need
  // 84 + 100 = 184 bytes; one byte more or fewer is a problem.
  const std::uint64_t expected = 84 + 50 * static_cast<std::uint64_t>(count);
  if (expected != bytes.size())
  {
    return "it holds " + std::to_string(bytes.size()) + " bytes, but a binary STL of the " + std::to_string(count) +
           " triangles its header counts holds " + std::to_string(expected);
  }
  return std::string();
}

// ---- OBJ ----

bool ParseFiniteNumber(const std::string & word, double & value)
{
  const char * begin = word.data();
  const char * end = begin + word.size();
  // std::from_chars takes no leading plus sign, so it is stepped over. The whole word must be used
  // up, which refuses "1.5x"; "nan" and "inf" do parse and are refused by the isfinite test.
  if (begin != end && *begin == '+')
  {
    ++begin;
  }
  const auto [stop, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && stop == end && std::isfinite(value);
}

bool IsVertexNumber(const std::string & word)
{
  // Only the part before the first slash counts: "5/2/7" is read as 5. Negative numbers, which
  // count back from the latest vertex, pass; 0 is refused because OBJ numbers begin at 1. Whether
  // the vertex exists is not checked.
  const std::string first = word.substr(0, word.find('/'));
  long long number = 0;
  const auto [stop, ec] = std::from_chars(first.data(), first.data() + first.size(), number);
  return ec == std::errc() && stop == first.data() + first.size() && number != 0;
}

std::string ObjProblem(const std::string & bytes)
{
  std::istringstream lines(bytes);
  std::string line;
  std::size_t number = 0;
  while (std::getline(lines, line))
  {
    ++number;
    std::size_t at = 0;
    const std::string keyword = NextWord(line, at);
    std::vector<std::string> words;
    for (std::string word = NextWord(line, at); !word.empty(); word = NextWord(line, at))
    {
      words.push_back(word);
    }
    const std::string where = "line " + std::to_string(number) + " (\"" + line.substr(0, 60) + "\")";
    if (keyword == "v")
    {
      double value = 0;
      if (words.size() < 3)
      {
        return where + " has " + std::to_string(words.size()) + " coordinates; a vertex has three";
      }
      for (std::size_t k = 0; k < 3; ++k)
      {
        if (!ParseFiniteNumber(words[k], value))
        {
          return where + " has a coordinate that is not a finite number";
        }
      }
    }
    else if (keyword == "f")
    {
      if (words.size() < 3)
      {
        return where + " has " + std::to_string(words.size()) + " vertices; a face has at least three";
      }
      if (!std::all_of(words.begin(), words.end(), IsVertexNumber))
      {
        return where + " names a vertex by something other than its number";
      }
    }
  }
  return std::string();
}

// ---- legacy VTK ----

/** a times b, or the largest value when that does not fit. */
std::uint64_t Times(std::uint64_t a, std::uint64_t b)
{
  // Stopping at the largest value keeps a huge announced count too big for the file; a wrapped
  // product could look small enough to fit.
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

std::uint64_t ValueSize(const std::string & type)
{
  // An unknown type gives 0, on which Values stops the walk. The 1 for "bit" only marks it as
  // known, because Values works out packed bits itself.
  static const std::map<std::string, std::uint64_t> sizes = {
    { "bit", 1 },   { "unsigned_char", 1 }, { "char", 1 },         { "signed_char", 1 },   { "unsigned_short", 2 },
    { "short", 2 }, { "unsigned_int", 4 },  { "int", 4 },          { "unsigned_long", 8 }, { "long", 8 },
    { "float", 4 }, { "double", 8 },        { "vtktypeint64", 8 }, { "vtktypeuint64", 8 }, { "vtkidtype", 8 }
  };
  const auto found = sizes.find(Lower(type));
  return found == sizes.end() ? 0 : found->second;
}

/** Walks the sections of a legacy VTK file, skipping the values each announces. */
class LegacyVtkWalk
{
public:
  explicit LegacyVtkWalk(const std::string & bytes)
    : m_Bytes(bytes)
  {
  }

  std::string Problem()
  {
    // Version line, title and encoding must be read in this order. Nothing moves the position back
    // to the start, so one object serves one call.
    const std::string version = RestOfLine();
    if (version.rfind("# vtk DataFile Version", 0) != 0)
    {
      return "it does not begin with the line \"# vtk DataFile Version\" of a legacy VTK file";
    }
    // std::atoi stops at the dot, so "4.2" gives 4 and "5.1" gives 5, which is all that Section
    // compares.
    m_Version = std::atoi(version.c_str() + std::strlen("# vtk DataFile Version"));
    RestOfLine(); // the title
    const std::string encoding = Lower(RestOfLine());
    if (encoding != "ascii" && encoding != "binary")
    {
      return "its third line is neither ASCII nor BINARY";
    }
    m_Binary = encoding == "binary";
    while (m_Problem.empty())
    {
      const std::string keyword = Lower(Word());
      // Section gives false both for a problem and for something it cannot skip; only m_Problem
      // tells them apart.
      if (keyword.empty() || !Section(keyword))
      {
        break; // the end, or sections these checks leave to the reader
      }
    }
    return m_Problem;
  }

private:
  /** Skips one section; false when the walk cannot go on. Each header line is read whole, so that
   *  binary values begin where the walk stands. */
  bool Section(const std::string & keyword)
  {
    if (keyword == "dataset")
    {
      return Lower(Word()) == "polydata";
    }
    if (keyword == "points")
    {
      const std::uint64_t count = Number();
      const std::string type = Word();
      // Reading to the line end matters for binary data, whose first byte follows the newline at
      // once; skipping blanks instead could swallow values that look like blanks.
      RestOfLine();
      return Values("POINTS", Times(3, count), type);
    }
    if (keyword == "vertices" || keyword == "lines" || keyword == "polygons" || keyword == "triangle_strips")
    {
      const std::uint64_t cells = Number();
      const std::uint64_t size = Number();
      RestOfLine();
      const std::string name = Upper(keyword);
      // Before version 5 the second number counts all integers of the section, including the
      // length in front of each cell: two triangles are "POLYGONS 2 8", eight values. From version
      // 5 on, the first number is already the number of offsets, so the same two triangles are
      // "POLYGONS 3 6" and both numbers are used unchanged.
      if (m_Version < 5)
      {
        return Values(name, size, "int");
      }
      // Version 5: the offsets (one more than the cells) and the connectivity, each with its type.
      return TypedValues("offsets", name + " OFFSETS", cells) && TypedValues("connectivity", name + " CONNECTIVITY", size);
    }
    if (keyword == "point_data" || keyword == "cell_data")
    {
      // This count holds for the attribute sections that follow, until the next such line.
      m_Tuples = Number();
      RestOfLine();
      return true;
    }
    if (keyword == "scalars")
    {
      Word(); // the name
      const std::string type = Word();
      const std::string components = RestOfLine();
      const std::uint64_t perTuple = components.empty() ? 1 : std::strtoull(components.c_str(), nullptr, 10);
      // The lookup table line is optional. When the next word is something else, it belongs to the
      // values or to a later section, and the walk goes back so that it is not lost.
      const std::size_t before = m_At;
      if (Lower(Word()) == "lookup_table")
      {
        RestOfLine();
      }
      else
      {
        m_At = before;
      }
      return Values("SCALARS", Times(m_Tuples, perTuple), type);
    }
    if (keyword == "vectors" || keyword == "normals" || keyword == "global_ids" || keyword == "pedigree_ids")
    {
      Word(); // the name
      const std::string type = Word();
      RestOfLine();
      return Values(Upper(keyword), Times(keyword == "vectors" || keyword == "normals" ? 3 : 1, m_Tuples), type);
    }
    if (keyword == "texture_coordinates")
    {
      Word(); // the name
      const std::uint64_t dimension = Number();
      const std::string type = Word();
      RestOfLine();
      return Values("TEXTURE_COORDINATES", Times(dimension, m_Tuples), type);
    }
    if (keyword == "lookup_table")
    {
      Word(); // the name
      const std::uint64_t size = Number();
      RestOfLine();
      return Values("LOOKUP_TABLE", Times(4, size), m_Binary ? "unsigned_char" : "float");
    }
    if (keyword == "field")
    {
      Word(); // the name
      const std::uint64_t arrays = Number();
      RestOfLine();
      for (std::uint64_t k = 0; k < arrays; ++k)
      {
        const std::string name = Word();
        const std::uint64_t components = Number();
        const std::uint64_t tuples = Number();
        const std::string type = Word();
        RestOfLine();
        // Strings have no fixed size to skip, so an array of them ends the walk without a problem.
        if (Lower(type) == "string" || !Values("FIELD array " + name, Times(components, tuples), type))
        {
          return false;
        }
      }
      return true;
    }
    return false;
  }

  /** A line "<keyword> <type>" and the values that follow it. */
  bool TypedValues(const std::string & keyword, const std::string & section, std::uint64_t count)
  {
    if (Lower(Word()) != keyword)
    {
      return false;
    }
    const std::string type = Word();
    RestOfLine();
    return Values(section, count, type);
  }

  static std::string Upper(std::string text)
  {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
  }

  /** Skips `count` values of `type` from where the walk stands; false (with the problem) when
   *  the file ends before them. */
  bool Values(const std::string & section, std::uint64_t count, const std::string & type)
  {
    if (m_Binary)
    {
      const std::uint64_t size = ValueSize(type);
      if (size == 0)
      {
        return false; // a type these checks do not know: left to the reader
      }
      // m_At never passes the end of the bytes, so this subtraction cannot wrap. Comparing with
      // the remainder also avoids adding a huge size to m_At.
      const std::uint64_t remaining = m_Bytes.size() - m_At;
      // Bits are packed eight to a byte: 10 bits take 10 / 8 + 1 = 2 bytes.
      const std::uint64_t bytes = Lower(type) == "bit" ? count / 8 + (count % 8 != 0) : Times(count, size);
      if (remaining < bytes)
      {
        m_Problem = "it ends inside its " + section + ": " + std::to_string(count) + " values are announced from byte " +
                    std::to_string(m_At) + ", the file holds " + std::to_string(m_Bytes.size()) + " bytes";
        return false;
      }
      m_At += static_cast<std::size_t>(bytes);
      return true;
    }
    const bool coordinates = section == "POINTS";
    // In text, each word counts as one value whatever the type. The messages use k / 3 to turn a
    // coordinate into its point, counted from 0: coordinate 7 belongs to point 2.
    for (std::uint64_t k = 0; k < count; ++k)
    {
      const std::string word = Word();
      double value = 0;
      if (word.empty())
      {
        m_Problem = "it ends inside its " + section + ": " + std::to_string(count) + " values are announced, " +
                    std::to_string(k) + " follow";
        return false;
      }
      if (coordinates && !ParseFiniteNumber(word, value))
      {
        m_Problem = NamesNextSection(word)
                      ? "its POINTS announce " + std::to_string(count / 3) + " points and only " + std::to_string(k / 3) +
                          " come before its next section (\"" + word.substr(0, 20) + "\")"
                      : "point " + std::to_string(k / 3) + " has a coordinate that is not a finite number (\"" +
                          word.substr(0, 20) + "\")";
        return false;
      }
    }
    return true;
  }

  /** Whether a word met among the coordinates is the keyword of the section after them (POLYGONS,
   *  POINT_DATA...), as in a file whose point count says more than it holds: a word of letters
   *  and underscores that no reading of a number (nan, inf, infinity) takes. */
  static bool NamesNextSection(const std::string & word)
  {
    const std::string lower = Lower(word);
    return !word.empty() && lower != "nan" && lower != "inf" && lower != "infinity" &&
           word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_") == std::string::npos;
  }

  std::string Word() { return NextWord(m_Bytes, m_At); }

  std::uint64_t Number()
  {
    // A word that does not start with a number, or no word at all, counts as 0; a number too large
    // for 64 bits gives the largest value.
    const std::string word = Word();
    return std::strtoull(word.c_str(), nullptr, 10);
  }

  /** The rest of the current line, and the walk on the next line. */
  std::string RestOfLine()
  {
    const std::size_t end = m_Bytes.find('\n', m_At);
    const std::size_t stop = end == std::string::npos ? m_Bytes.size() : end;
    std::string rest = m_Bytes.substr(m_At, stop - m_At);
    // The walk moves past the newline before the text is trimmed, so dropping blanks or a carriage
    // return does not change the position.
    m_At = end == std::string::npos ? m_Bytes.size() : end + 1;
    while (!rest.empty() && IsBlank(rest.back()))
    {
      rest.pop_back();
    }
    const std::size_t first = rest.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : rest.substr(first);
  }

  // The text is referenced, not copied, so it must outlive the walk, as the local string in
  // MeshFileProblem does.
  const std::string & m_Bytes;
  std::size_t m_At = 0;
  int m_Version = 0;
  bool m_Binary = false;
  std::uint64_t m_Tuples = 0;
  std::string m_Problem;
};

} // namespace

std::string MeshFileProblem(const std::string & fileName, int typeCode)
{
  const std::string bytes = ReadWholeFile(fileName);
  switch (typeCode)
  {
    case MeshFileSTL:
      return StlProblem(bytes);
    case MeshFileOBJ:
      return ObjProblem(bytes);
    case MeshFileLegacyVTK:
      return LegacyVtkWalk(bytes).Problem();
    // Any other type code gives an empty text, just as a file without problems does.
    default:
      return std::string();
  }
}

} // namespace tolv
