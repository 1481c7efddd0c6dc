// What the header and the cell lists of a surface or volume-mesh file promise: its counts, and
// that every cell names points the file holds.
#include "tarvicHeaderPromise.h"

#include "tarvicDecimalText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>

namespace tarvic::testing
{
namespace
{

// Keeps the first damage found and ignores later ones, so a check may report its own general
// message after a helper has already reported the exact cause. The loops over a file also test
// promise.damage to know when to stop.
void Damage(HeaderPromise & promise, const std::string & damage)
{
  if (promise.damage.empty())
  {
    promise.damage = damage;
  }
}

/** A cursor over a file: its lines, its words, and its bytes in binary sections. */
class Cursor
{
public:
  // Keeps a reference, not a copy: the bytes must outlive the cursor and everything that holds
  // one.
  explicit Cursor(const std::string & bytes)
    : m_Bytes(bytes)
  {
  }

  bool AtEnd() const { return m_At >= m_Bytes.size(); }
  std::size_t At() const { return m_At; }
  std::size_t Left() const { return m_Bytes.size() - std::min(m_At, m_Bytes.size()); }

  // Returns the text up to the next line feed and moves past it; a last line without a line feed
  // ends at the end of the bytes. An empty result means either an empty line or the end, so
  // callers have to ask AtEnd() to tell them apart.
  std::string Line()
  {
    const std::size_t end = std::min(m_Bytes.find('\n', m_At), m_Bytes.size());
    std::string line = m_Bytes.substr(m_At, end - m_At);
    m_At = std::min(end + 1, m_Bytes.size());
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    return line;
  }

  // Skips white space, line ends included, then takes characters up to the next white space, which
  // it leaves unread. After a keyword the cursor therefore still stands on that keyword's line. An
  // empty word means that nothing but white space was left.
  std::string Word()
  {
    // isspace is defined for unsigned char values and EOF, so a byte from 0x80 up has to be cast
    // before the call.
    while (m_At < m_Bytes.size() && std::isspace(static_cast<unsigned char>(m_Bytes[m_At])))
    {
      ++m_At;
    }
    const std::size_t begin = m_At;
    while (m_At < m_Bytes.size() && !std::isspace(static_cast<unsigned char>(m_Bytes[m_At])))
    {
      ++m_At;
    }
    return m_Bytes.substr(begin, m_At - begin);
  }

  /** The next `width` bytes as a big-endian number; false where the file ends first. */
  bool BigEndian(unsigned width, std::uint64_t & value)
  {
    // Tested before anything moves: on failure neither the position nor `value` changes.
    if (Left() < width)
    {
      return false;
    }
    value = 0;
    for (unsigned k = 0; k < width; ++k)
    {
      // Each byte pushes the earlier ones up by eight bits: 00 00 02 82 gives 2 * 256 + 130 = 642,
      // whatever the byte order of the machine.
      value = (value << 8) | static_cast<unsigned char>(m_Bytes[m_At + k]);
    }
    m_At += width;
    return true;
  }

  /** Passes the line end after a binary section. */
  void SkipLineEnd()
  {
    if (m_At < m_Bytes.size() && m_Bytes[m_At] == '\n')
    {
      ++m_At;
    }
  }

private:
  const std::string & m_Bytes;
  std::size_t m_At = 0;
};

/** The word in capitals: legacy VTK's keywords are read whatever their case. */
std::string Upper(std::string word)
{
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return word;
}

// Splits at any run of white space; a blank line gives an empty vector, which callers test before
// they look at words[0].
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

/** A count of a header ("POINTS 642 float"): a decimal whole number from 0. */
bool Count(HeaderPromise & promise, const std::string & keyword, const std::string & word, std::uint64_t & count)
{
  std::int64_t value = 0;
  if (!ReadWholeNumber(word, value) || value < 0)
  {
    // At most 40 characters of the word are quoted, since a damaged file can hold a word of any
    // length. `count` stays as it was on this path.
    Damage(promise, "its " + keyword + " count \"" + word.substr(0, 40) + "\" is no decimal count");
    return false;
  }
  count = static_cast<std::uint64_t>(value);
  return true;
}

// Reinterprets bits that BigEndian() has already put in order as a real of 4 or 8 bytes:
// 0x3F800000 with width 4 gives 1.0. The narrowing to 32 bits comes first so that memcpy copies
// the low half on any machine. The result may be NaN or infinite, which is for the caller to test.
double BigEndianReal(std::uint64_t bits, unsigned width)
{
  if (width == 4)
  {
    const auto narrow = static_cast<std::uint32_t>(bits);
    float value = 0;
    std::memcpy(&value, &narrow, 4);
    return value;
  }
  double value = 0;
  std::memcpy(&value, &bits, 8);
  return value;
}

/** The legacy VTK file (4.2 layout, text or binary) read section by section up to its point or
 *  cell data: counts, point coordinates, cells and cell types. */
class LegacyVtkPromise
{
public:
  LegacyVtkPromise(const std::string & bytes, bool binary)
    : m_Cursor(bytes)
    , m_Binary(binary)
  {
  }

  // Finds the dataset line, then hands each section to its own method until one reports damage,
  // the file ends or an unchecked keyword comes. The sections depend on each other through
  // members: Points() sets the number of points that Cells() checks against, and Cells() stores
  // the sizes that CellTypes() compares.
  HeaderPromise Read()
  {
    // The version, title and encoding lines, then the dataset line; a file without one is left to
    // the readers.
    bool dataSet = false;
    // The search gives up after six lines, so a file of another kind is not scanned to its end.
    for (int line = 0; line < 6 && !m_Cursor.AtEnd() && !dataSet; ++line)
    {
      const std::vector<std::string> words = Words(m_Cursor.Line());
      dataSet = !words.empty() && Upper(words[0]) == "DATASET";
    }
    if (!dataSet)
    {
      return m_Promise;
    }
    while (m_Promise.damage.empty())
    {
      // A binary section header is taken as a whole line, because its data start right after the
      // line feed and reading on for words would eat into them. In a text file the next word is
      // enough, and numbers may be spread over lines freely.
      const std::vector<std::string> words = m_Binary ? Words(m_Cursor.Line()) : std::vector<std::string>{ m_Cursor.Word() };
      if (words.empty() || words[0].empty())
      {
        // No word is either the end of the file or, in a binary file, a blank line between
        // sections, which is passed over.
        if (m_Cursor.AtEnd())
        {
          break;
        }
        continue;
      }
      const std::string keyword = Upper(words[0]);
      if (keyword == "POINTS")
      {
        Points(Parameters(words, 2));
      }
      else if (keyword == "VERTICES" || keyword == "LINES" || keyword == "POLYGONS" || keyword == "TRIANGLE_STRIPS" ||
               keyword == "CELLS")
      {
        Cells(keyword, Parameters(words, 2));
      }
      else if (keyword == "CELL_TYPES")
      {
        CellTypes(Parameters(words, 1));
      }
      else if (keyword == "METADATA")
      {
        // The information of the section before it (a data array's ranges), up to an empty line.
        if (!m_Binary)
        {
          // Word() stopped right behind the keyword, so the rest of its line is passed first;
          // otherwise that empty rest would be taken for the closing empty line. In a binary file
          // the whole line has been read already.
          m_Cursor.Line();
        }
        while (!m_Cursor.AtEnd() && !Words(m_Cursor.Line()).empty())
        {
        }
      }
      else
      {
        break; // point or cell data, field data: what follows is not checked here
      }
    }
    return m_Promise;
  }

private:
  /** The words after a keyword: on its line in a binary file, the next words in a text one. */
  std::vector<std::string> Parameters(const std::vector<std::string> & words, std::size_t count)
  {
    std::vector<std::string> parameters(words.begin() + 1, words.end());
    while (!m_Binary && parameters.size() < count)
    {
      parameters.push_back(m_Cursor.Word());
    }
    // Pads with empty words, so callers may index up to `count` - 1 even where a binary header
    // line is too short. A text file that ends early gives empty words by itself.
    parameters.resize(std::max(parameters.size(), count));
    return parameters;
  }

  // Reads one coordinate in the file's encoding. Binary reals take m_RealWidth bytes, so Points()
  // has to set the width before its first call. False means that the damage is already recorded.
  bool Number(const char * section, double & value)
  {
    if (m_Binary)
    {
      std::uint64_t bits = 0;
      if (!m_Cursor.BigEndian(m_RealWidth, bits))
      {
        Damage(m_Promise, std::string("its ") + section + " section runs past the end of the file");
        return false;
      }
      value = BigEndianReal(bits, m_RealWidth);
      return true;
    }
    const std::string word = m_Cursor.Word();
    if (!ReadDecimal(word, value))
    {
      Damage(m_Promise, std::string("its ") + section + " section holds \"" + word.substr(0, 40) +
                          "\" where a finite decimal number belongs");
      return false;
    }
    return true;
  }

  // Reads one number of a cell list or of the cell types; in a binary file it is 4 bytes wide,
  // independent of m_RealWidth.
  bool Whole(const char * section, std::int64_t & value)
  {
    if (m_Binary)
    {
      std::uint64_t bits = 0;
      if (!m_Cursor.BigEndian(4, bits))
      {
        Damage(m_Promise, std::string("its ") + section + " section runs past the end of the file");
        return false;
      }
      // The cast through 32 bits restores the sign: FF FF FF FF becomes -1, which the range checks
      // of the callers then refuse, rather than 4294967295.
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
      return true;
    }
    const std::string word = m_Cursor.Word();
    if (!ReadWholeNumber(word, value))
    {
      Damage(m_Promise,
             std::string("its ") + section + " section holds \"" + word.substr(0, 40) + "\" where a whole number belongs");
      return false;
    }
    return true;
  }

  void Points(const std::vector<std::string> & parameters)
  {
    if (!Count(m_Promise, "POINTS", parameters[0], m_Points))
    {
      return;
    }
    // Recorded before the coordinates are checked, so the count is there even when the section
    // turns out to be damaged.
    m_Promise.counts["points"] = m_Points;
    m_RealWidth = Upper(parameters[1]) == "DOUBLE" ? 8 : 4;
    // Dividing what is left, rather than multiplying the count, keeps a huge count from
    // overflowing the test. 642 float points need 642 * 12 = 7704 bytes: with 7703 left the
    // quotient is 641 and the section is too short.
    if (m_Binary && m_Points > m_Cursor.Left() / (3 * m_RealWidth))
    {
      Damage(m_Promise, "its POINTS section runs past the end of the file");
      return;
    }
    for (std::uint64_t k = 0; k < 3 * m_Points; ++k)
    {
      double value = 0;
      if (!Number("POINTS", value))
      {
        return;
      }
      if (!std::isfinite(value))
      {
        // Three coordinates make a point, so coordinate 7 belongs to point 7 / 3 = 2, counted from
        // 0.
        Damage(m_Promise, "its point " + std::to_string(k / 3) + " is not finite");
        return;
      }
    }
    m_Cursor.SkipLineEnd();
  }

  // Walks a list in which each cell is its number of points followed by their ids. The header's
  // second number counts all of these: two triangles "3 0 1 2 3 0 2 3" are announced as 2 8.
  // `read` follows how many of them have been used and has to arrive exactly at `size`. POINTS has
  // to come first, as the ids are checked against its count.
  void Cells(const std::string & keyword, const std::vector<std::string> & parameters)
  {
    std::uint64_t cells = 0;
    std::uint64_t size = 0;
    if (!Count(m_Promise, keyword, parameters[0], cells) || !Count(m_Promise, keyword, parameters[1], size))
    {
      return;
    }
    const std::map<std::string, std::string> names = { { "VERTICES", "vertices" },
                                                       { "LINES", "lines" },
                                                       { "POLYGONS", "polygons" },
                                                       { "TRIANGLE_STRIPS", "strips" },
                                                       { "CELLS", "cells" } };
    m_Promise.counts[names.at(keyword)] = cells;
    // Each number takes 4 bytes, and the division again avoids an overflow with a large `size`.
    if (m_Binary && size > m_Cursor.Left() / 4)
    {
      Damage(m_Promise, "its " + keyword + " section runs past the end of the file");
      return;
    }
    std::uint64_t read = 0;
    for (std::uint64_t cell = 0; cell < cells; ++cell)
    {
      std::int64_t points = 0;
      // With the header "3 8" and two triangles, `read` is 8 when cell 2 is due, so the list ends
      // before it. If Whole() failed instead, its own message is already recorded and stays.
      if (read >= size || !Whole(keyword.c_str(), points))
      {
        Damage(m_Promise, "its " + keyword + " section ends before its cell " + std::to_string(cell));
        return;
      }
      ++read;
      // `read` is at most `size` here, so the subtraction cannot wrap. The test also bounds the
      // loop below: a damaged count cannot take it past the section.
      if (points < 0 || static_cast<std::uint64_t>(points) > size - read)
      {
        Damage(m_Promise, "its " + keyword + " cell " + std::to_string(cell) + " has " + std::to_string(points) +
                            " points, more than its section holds");
        return;
      }
      if (keyword == "CELLS")
      {
        // Kept for CellTypes(); the other keywords have no list of types to compare with.
        m_CellSizes.push_back(points);
      }
      for (std::int64_t k = 0; k < points; ++k, ++read)
      {
        std::int64_t id = 0;
        if (!Whole(keyword.c_str(), id))
        {
          return;
        }
        // Ids count from 0, so with 642 points the last valid one is 641. The sign is tested
        // first, because a negative id would turn into a huge number in the cast.
        if (id < 0 || static_cast<std::uint64_t>(id) >= m_Points)
        {
          Damage(m_Promise, "its " + keyword + " cell " + std::to_string(cell) + " names point " + std::to_string(id) +
                              " of " + std::to_string(m_Points));
          return;
        }
      }
    }
    if (read != size)
    {
      // Cells that use fewer numbers than announced end here: two triangles under the header "2 9"
      // read 8 of 9.
      Damage(m_Promise, "its " + keyword + " section holds " + std::to_string(read) + " numbers, not the " +
                          std::to_string(size) + " its header says");
      return;
    }
    m_Cursor.SkipLineEnd();
  }

  void CellTypes(const std::vector<std::string> & parameters)
  {
    std::uint64_t count = 0;
    if (!Count(m_Promise, "CELL_TYPES", parameters[0], count))
    {
      return;
    }
    // The sizes come from the CELLS section, which therefore has to precede this one. Equal counts
    // also keep m_CellSizes[cell] in range below.
    if (count != m_CellSizes.size())
    {
      Damage(m_Promise, "its CELL_TYPES count " + std::to_string(count) + " is not its number of cells (" +
                          std::to_string(m_CellSizes.size()) + ")");
      return;
    }
    for (std::uint64_t cell = 0; cell < count; ++cell)
    {
      std::int64_t type = 0;
      if (!Whole("CELL_TYPES", type))
      {
        return;
      }
      const int points = PointsOfVtkCellType(type);
      // A negative answer refuses the type, a positive one is the exact number of points the cell
      // must have, and 0 lets any number pass.
      if (points < 0 || (points > 0 && points != m_CellSizes[cell]))
      {
        Damage(m_Promise, "its cell " + std::to_string(cell) + " of type " + std::to_string(type) + " has " +
                            std::to_string(m_CellSizes[cell]) + " points");
        return;
      }
    }
    m_Cursor.SkipLineEnd();
  }

  Cursor m_Cursor;
  bool m_Binary;
  HeaderPromise m_Promise;
  std::uint64_t m_Points = 0;
  unsigned m_RealWidth = 4;
  // Points per cell of the CELLS section, in file order.
  std::vector<std::int64_t> m_CellSizes;
};

// Checks the fixed layout: 80 bytes of header text, a 4-byte little-endian count, then 50 bytes
// for each triangle.
HeaderPromise StlBinaryPromise(const std::string & bytes)
{
  HeaderPromise promise;
  if (bytes.size() < 84)
  {
    Damage(promise, "it ends inside its 84-byte header");
    return promise;
  }
  std::uint32_t count = 0;
  for (int k = 0; k < 4; ++k)
  {
    count |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[80 + k])) << (8 * k);
  }
  promise.counts["polygons"] = count;
  // Whole records are compared, so bytes after the last triangle are accepted. For 2 triangles 184
  // bytes are enough; with 183 the quotient is 99 / 50 = 1 and the file is too short.
  if ((bytes.size() - 84) / 50 < count)
  {
    Damage(promise, "its header counts " + std::to_string(count) + " triangles and the file holds " +
                      std::to_string(bytes.size()) + " bytes, not " + std::to_string(84 + 50ull * count));
    return promise;
  }
  for (std::size_t triangle = 0; triangle < count; ++triangle)
  {
    // The twelve floats of a record are the normal (0 to 2) and three corners (3 to 11); the
    // normal is not checked.
    for (int k = 3; k < 12; ++k)
    {
      float value = 0;
      std::memcpy(&value, bytes.data() + 84 + 50 * triangle + 4 * k, 4);
      if (!std::isfinite(value))
      {
        Damage(promise, "its triangle " + std::to_string(triangle) + " has a corner that is not finite");
        return promise;
      }
    }
  }
  return promise;
}

// Goes through the file word by word and reacts to a few keywords; others, such as the normal and
// its numbers, are passed over. A facet's corners are counted from its "facet" and judged at
// "endloop".
HeaderPromise StlTextPromise(const std::string & bytes)
{
  HeaderPromise promise;
  Cursor cursor(bytes);
  std::uint64_t facets = 0;
  int corners = 0;
  bool ended = false;
  for (std::string word = Upper(cursor.Word()); !word.empty() && promise.damage.empty(); word = Upper(cursor.Word()))
  {
    if (word == "FACET")
    {
      ++facets;
      corners = 0;
    }
    else if (word == "VERTEX")
    {
      ++corners;
      for (int k = 0; k < 3; ++k)
      {
        double value = 0;
        const std::string number = cursor.Word();
        if (!ReadDecimal(number, value))
        {
          Damage(promise, "its facet " + std::to_string(facets) + " has a corner \"" + number.substr(0, 40) +
                            "\" that is no finite decimal number");
        }
      }
    }
    else if (word == "ENDLOOP" && corners != 3)
    {
      Damage(promise, "its facet " + std::to_string(facets) + " has " + std::to_string(corners) + " corners");
    }
    else if (word == "ENDSOLID")
    {
      ended = true;
      break;
    }
  }
  if (!ended)
  {
    // Damage inside the loop also leaves `ended` false, but the earlier message is the one that
    // stays.
    Damage(promise, "it has no endsolid line");
  }
  promise.counts["polygons"] = facets;
  return promise;
}

// Takes two passes: the first counts the vertices, the second checks the lines. A face may name a
// vertex that is defined further down, so the total has to be known before the first index is
// judged.
HeaderPromise ObjPromise(const std::string & bytes)
{
  HeaderPromise promise;
  std::uint64_t vertices = 0;
  {
    Cursor lines(bytes);
    while (!lines.AtEnd())
    {
      const std::string line = lines.Line();
      vertices += line.compare(0, 2, "v ") == 0;
    }
  }
  promise.counts["points"] = vertices;
  Cursor lines(bytes);
  std::uint64_t seen = 0;
  // The line number rises in the loop header, so blank lines that are skipped still count.
  for (std::uint64_t number = 1; !lines.AtEnd() && promise.damage.empty(); ++number)
  {
    const std::vector<std::string> words = Words(lines.Line());
    if (words.empty())
    {
      continue;
    }
    if (words[0] == "v")
    {
      ++seen;
      for (std::size_t k = 1; k < 4; ++k)
      {
        double value = 0;
        // A missing coordinate is damage like an unreadable one; words after the third are not
        // looked at.
        if (k >= words.size() || !ReadDecimal(words[k], value))
        {
          Damage(promise,
                 "its line " + std::to_string(number) + " has a vertex coordinate that is no finite decimal number");
        }
      }
    }
    else if (words[0] == "f" || words[0] == "l")
    {
      for (std::size_t k = 1; k < words.size(); ++k)
      {
        // Only the vertex index is checked: "7/2/5" gives "7", and a word without a slash is taken
        // whole.
        const std::string index = words[k].substr(0, words[k].find('/'));
        std::int64_t value = 0;
        const bool whole = ReadWholeNumber(index, value);
        // Negative indices count back from the vertices seen so far: after 5 of them, -1 is 5 + 1
        // - 1 = 5 and -5 is 1, while -6 gives 0 and is refused.
        const std::int64_t absolute = value < 0 ? static_cast<std::int64_t>(seen) + 1 + value : value;
        if (!whole || absolute < 1 || static_cast<std::uint64_t>(absolute) > vertices)
        {
          Damage(promise, "its line " + std::to_string(number) + " names vertex \"" + index.substr(0, 40) + "\" of " +
                            std::to_string(vertices));
        }
      }
    }
  }
  return promise;
}

/** The attribute `name` of the first tag `tag` ("<Piece"), or empty. */
std::string TagAttribute(const std::string & bytes, const std::string & tag, const std::string & name)
{
  const std::size_t at = bytes.find(tag);
  const std::size_t close = at == std::string::npos ? at : bytes.find('>', at);
  // The space in front makes the whole name match, not the tail of a longer one. An attribute
  // found behind the tag's closing bracket belongs to something else and is refused below.
  const std::size_t attribute = at == std::string::npos ? at : bytes.find(" " + name + "=\"", at);
  if (attribute == std::string::npos || attribute > close)
  {
    return std::string();
  }
  // The 3 covers the space, the equals sign and the opening quote around the name.
  const std::size_t begin = attribute + name.size() + 3;
  const std::size_t end = bytes.find('"', begin);
  return end == std::string::npos ? std::string() : bytes.substr(begin, end - begin);
}

// Checks just the two counts on the first Piece tag; the data arrays are not read. Both are tried
// even if the first is damaged, so a good cell count is still recorded.
HeaderPromise VtuPromise(const std::string & bytes)
{
  HeaderPromise promise;
  for (const char * name : { "NumberOfPoints", "NumberOfCells" })
  {
    std::uint64_t count = 0;
    if (Count(promise, name, TagAttribute(bytes, "<Piece", name), count))
    {
      promise.counts[name == std::string("NumberOfPoints") ? "points" : "cells"] = count;
    }
  }
  return promise;
}

} // namespace

// Picks the check by the layout of the format, not by looking at the bytes. A layout without a
// case gets an empty promise: no counts and no damage.
HeaderPromise ReadMeshPromise(const DamagedFileFormat & format, const std::string & bytes)
{
  switch (format.layout)
  {
    case FileLayout::LegacyVtkText:
      return LegacyVtkPromise(bytes, false).Read();
    case FileLayout::LegacyVtkBinary:
      return LegacyVtkPromise(bytes, true).Read();
    case FileLayout::StlBinary:
      return StlBinaryPromise(bytes);
    case FileLayout::StlText:
      return StlTextPromise(bytes);
    case FileLayout::Obj:
      return ObjPromise(bytes);
    case FileLayout::VtuText:
    case FileLayout::VtuRaw:
    case FileLayout::VtuEncoded:
      return VtuPromise(bytes);
    default:
      return HeaderPromise();
  }
}

} // namespace tarvic::testing
