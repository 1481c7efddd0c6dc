#include "tarvicStlCheck.h"

#include "tarvicDecimalNumbers.h"
#include "tarvicFileCursor.h"
#include "tarvicMeshFileDamage.h"
#include "tarvicTextScanner.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace tarvic::meshfile
{
namespace
{

/** Whether VTK's STL reader takes the file for binary: 5 % or more of its first 256 bytes are
 *  neither printable nor a tab or line end (an empty file counts as binary too). */
bool LooksBinary(FileCursor & file)
{
  char head[256];
  const std::size_t count = file.Read(head, sizeof(head));
  file.Seek(0);
  std::size_t other = 0;
  for (std::size_t k = 0; k < count; ++k)
  {
    const auto c = static_cast<unsigned char>(head[k]);
    other += (c >= 0x20 && c <= 0x7f) || c == '\n' || c == '\r' || c == '\t' ? 0 : 1;
  }
  return count == 0 || 20 * other >= count;
}

float LittleEndianFloat(const unsigned char * bytes)
{
  const std::uint32_t bits = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                             std::uint32_t(bytes[3]) << 24;
  float value = 0;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

void CheckBinaryStl(FileCursor & file)
{
  unsigned char header[84];
  if (file.Read(reinterpret_cast<char *>(header), sizeof(header)) < sizeof(header))
  {
    throw MeshFileDamage("it holds " + std::to_string(file.Size()) + " bytes, fewer than the 84 of a binary STL header");
  }
  const std::uint64_t count = std::uint64_t(header[80]) | std::uint64_t(header[81]) << 8 | std::uint64_t(header[82]) << 16 |
                              std::uint64_t(header[83]) << 24;
  const std::uint64_t expected = 84 + 50 * count;
  if (expected != file.Size())
  {
    throw MeshFileDamage("byte 80: a binary STL of the " + std::to_string(count) + " triangles its header counts holds " +
                         std::to_string(expected) + " bytes, but the file holds " + std::to_string(file.Size()));
  }
  unsigned char triangle[50];
  for (std::uint64_t t = 0; t < count; ++t)
  {
    file.Read(reinterpret_cast<char *>(triangle), sizeof(triangle));
    for (int k = 0; k < 9; ++k)
    {
      if (!std::isfinite(LittleEndianFloat(triangle + 12 + 4 * k)))
      {
        throw MeshFileDamage("triangle " + std::to_string(t) + " (byte " + std::to_string(84 + 50 * t) +
                             ") has a corner whose coordinates are not finite");
      }
    }
    for (int corner = 0; corner < 3; ++corner)
    {
      const unsigned char * at = triangle + 12 + 12 * corner;
      const std::string far = PointBeyondReach(LittleEndianFloat(at), LittleEndianFloat(at + 4), LittleEndianFloat(at + 8));
      if (!far.empty())
      {
        throw MeshFileDamage("triangle " + std::to_string(t) + " (byte " + std::to_string(84 + 50 * t) +
                             ") has a corner at " + far);
      }
    }
  }
}

/** VTK's reader takes a text STL in runs of at most this many bytes (line end included): the
 *  rest of a longer line is a line of its own to it. */
constexpr std::size_t LongestRun = 254;

/** Walks a text STL line by line, as VTK's reader reads it: one keyword a line, then its words. */
class TextStl
{
public:
  explicit TextStl(FileCursor & file)
    : m_File(file)
  {
  }

  void Check()
  {
    Line("solid", 0, SIZE_MAX); // and the solid's name
    while (true)
    {
      const std::vector<std::string> words = NextLine();
      const std::string keyword = words.empty() ? std::string() : LowerCase(words[0]);
      if (keyword == "endsolid")
      {
        m_Words = NextLine();
        if (m_Words.empty())
        {
          return;
        }
        Expect(m_Words, "solid", 0, SIZE_MAX);
      }
      else if (keyword == "facet")
      {
        Expect(words, "facet", 4, 4);
        if (LowerCase(words[1]) != "normal")
        {
          throw MeshFileDamage(Where() + ": " + QuotedWord(words[1]) + " where a text STL has \"normal\"");
        }
        Numbers(words, 2, "facet normal");
        Line("outer", 1, 1);
        if (LowerCase(m_Words[1]) != "loop")
        {
          throw MeshFileDamage(Where() + ": " + QuotedWord(m_Words[1]) + " where a text STL has \"loop\"");
        }
        for (int k = 0; k < 3; ++k)
        {
          Line("vertex", 3, 3);
          const std::array<double, 3> corner = Numbers(m_Words, 1, "vertex");
          const std::string far = PointBeyondReach(corner[0], corner[1], corner[2]);
          if (!far.empty())
          {
            throw MeshFileDamage(Where() + ": a corner at " + far);
          }
        }
        Line("endloop", 0, 0);
        Line("endfacet", 0, 0);
      }
      else
      {
        throw MeshFileDamage(Where() + ": " +
                             (words.empty() ? "the text STL ends before its \"endsolid\" line: the file is cut short"
                                            : QuotedWord(words[0]) + " where a text STL has \"facet\" or \"endsolid\""));
      }
    }
  }

private:
  std::string Where() const { return "line " + std::to_string(m_Line); }

  /** The words of the next line that holds any (none at the end of the file), a line being a run
   *  of the reader's: up to its line end or LongestRun bytes, whichever comes first. */
  std::vector<std::string> NextLine()
  {
    std::vector<std::string> words;
    std::string run;
    while (words.empty() && !m_File.AtEnd())
    {
      ++m_Line;
      run.clear();
      for (int c = m_File.Get(); c >= 0; c = run.size() < LongestRun ? m_File.Get() : -1)
      {
        run.push_back(static_cast<char>(c));
        if (c == '\n')
        {
          break;
        }
      }
      std::istringstream line(run);
      for (std::string word; line >> word;)
      {
        words.push_back(word);
      }
    }
    return words;
  }

  /** The next line: `keyword` and from `least` to `most` words after it. */
  void Line(const char * keyword, std::size_t least, std::size_t most)
  {
    m_Words = NextLine();
    Expect(m_Words, keyword, least, most);
  }

  void Expect(const std::vector<std::string> & words, const char * keyword, std::size_t least, std::size_t most)
  {
    if (words.empty() || (words.size() - 1 < least && m_File.AtEnd()))
    {
      throw MeshFileDamage(Where() + ": the text STL ends before its \"endsolid\" line: the file is cut short");
    }
    if (LowerCase(words[0]) != keyword)
    {
      throw MeshFileDamage(Where() + ": " + QuotedWord(words[0]) + " where a text STL has \"" + keyword + "\"");
    }
    if (words.size() - 1 < least || words.size() - 1 > most)
    {
      throw MeshFileDamage(Where() + ": \"" + keyword + "\" with " + std::to_string(words.size() - 1) +
                           " words after it, not " + std::to_string(least));
    }
  }

  /** Three finite decimal numbers from `first` on, within the range of the reader's single
   *  precision, and their values. */
  std::array<double, 3> Numbers(const std::vector<std::string> & words, std::size_t first, const char * after)
  {
    std::array<double, 3> values = { 0, 0, 0 };
    for (std::size_t k = 0; k < 3; ++k)
    {
      if (!ParseDecimalReal(words[first + k], values[k]) || std::fabs(values[k]) > FLT_MAX)
      {
        throw MeshFileDamage(Where() + ": " + QuotedWord(words[first + k]) + " after \"" + after +
                             "\" is not a finite decimal number");
      }
    }
    return values;
  }

  FileCursor & m_File;
  std::uint64_t m_Line = 0;
  std::vector<std::string> m_Words;
};

} // namespace

void CheckStlFile(FileCursor & file)
{
  if (LooksBinary(file))
  {
    CheckBinaryStl(file);
  }
  else
  {
    TextStl(file).Check();
  }
}

} // namespace tarvic::meshfile
