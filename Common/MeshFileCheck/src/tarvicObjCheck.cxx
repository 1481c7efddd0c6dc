/*
 * Walks an OBJ file once, line by line, checking its numbers and the references its elements make.
 * ObjWalk::Check joins continued lines and splits them into words, and CheckLine either counts a
 * vertex, texture coordinate or normal or passes an element's references to VertexReference and
 * Index. References back from the current line are judged at once against the counts so far.
 * Positive ones are only remembered by their highest number, and compared with the final counts
 * after the last line.
 */
#include "tarvicObjCheck.h"

#include "tarvicDecimalNumbers.h"
#include "tarvicFileCursor.h"
#include "tarvicMeshFileDamage.h"
#include "tarvicTextScanner.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvic::meshfile
{
namespace
{

// Bounds a line after its continuations are joined as well as a single line of the file.
constexpr std::size_t LongestLine = 65535;

// Runs of blanks count as one separator and a blank line gives no words: "v  1 2" becomes "v", "1"
// and "2".
std::vector<std::string> WordsOf(const std::string & line)
{
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size())
  {
    while (at < line.size() && IsBlank(line[at]))
    {
      ++at;
    }
    const std::size_t begin = at;
    while (at < line.size() && !IsBlank(line[at]))
    {
      ++at;
    }
    if (at > begin)
    {
      words.emplace_back(line, begin, at - begin);
    }
  }
  return words;
}

/** The vertices, texture coordinates or normals of the file: how many are defined so far, and the
 *  highest number any element names (checked against their count at the end of the file). */
struct Numbered
{
  const char * name;
  std::int64_t defined = 0;
  // Stays 0 while no positive number is named, so a kind that is never referred to passes the
  // final comparison.
  std::int64_t highest = 0;
  std::uint64_t highestLine = 0;
};

// The counts build up over a single pass, so one object serves one call of Check.
class ObjWalk
{
public:
  explicit ObjWalk(FileCursor & file)
    : m_Text(file, 1, LongestLine, LongestLine)
  {
  }

  void Check()
  {
    while (!m_Text.Cursor().AtEnd())
    {
      // Taken before reading, so that messages about a continued line name the line where it
      // starts.
      m_Line = m_Text.Line();
      std::string line = m_Text.RestOfLine();
      // The blank put in place of the backslash keeps words apart: "f 1 2\" followed by "3" reads
      // as 2 and 3, not 23. Testing the length at each join stops a long chain of continuations
      // from growing without bound.
      while (!line.empty() && line.back() == '\\' && !m_Text.Cursor().AtEnd())
      {
        line.pop_back();
        line += " " + m_Text.RestOfLine();
        if (line.size() > LongestLine)
        {
          throw MeshFileDamage(Where() + ": a line longer than " + std::to_string(LongestLine) + " characters");
        }
      }
      if (line.find('\0') != std::string::npos)
      {
        // The reader reads a line up to its first zero byte only, so counts would differ from here on.
        throw MeshFileDamage(Where() + " holds a zero byte, which text does not");
      }
      CheckLine(WordsOf(line));
    }
    // Elements may name vertices defined further down, so positive numbers can be judged only now.
    // The line reported is the first that named the highest number.
    for (const Numbered * kind : { &m_Vertices, &m_TextureCoordinates, &m_Normals })
    {
      if (kind->highest > kind->defined)
      {
        throw MeshFileDamage("line " + std::to_string(kind->highestLine) + " names " + kind->name + " " +
                             std::to_string(kind->highest) + ", but the file defines " + std::to_string(kind->defined));
      }
    }
  }

private:
  std::string Where() const { return "line " + std::to_string(m_Line); }

  void CheckLine(const std::vector<std::string> & words)
  {
    if (words.empty())
    {
      return;
    }
    // A line with any other keyword, such as a comment or a group, matches no branch below and
    // leaves the counts unchanged.
    const std::string & keyword = words[0];
    if (keyword == "v")
    {
      // Words beyond the third, such as a weight or colours, are allowed but must be finite
      // numbers too; only the first three are the position.
      const std::array<double, 3> point = Numbers(words, 3, SIZE_MAX, "a vertex");
      const std::string far = PointBeyondReach(point[0], point[1], point[2]);
      if (!far.empty())
      {
        throw MeshFileDamage(Where() + ": a vertex at " + far);
      }
      ++m_Vertices.defined;
    }
    else if (keyword == "vt")
    {
      // Called for its checks alone; the numbers it returns are not needed.
      Numbers(words, 1, 3, "a texture coordinate");
      ++m_TextureCoordinates.defined;
    }
    else if (keyword == "vn")
    {
      Numbers(words, 3, 3, "a normal");
      ++m_Normals.defined;
    }
    else if (keyword == "f" || keyword == "l" || keyword == "p")
    {
      const std::size_t least = keyword == "f" ? 3 : keyword == "l" ? 2 : 1;
      if (words.size() - 1 < least)
      {
        throw MeshFileDamage(Where() + " names " + std::to_string(words.size() - 1) + " vertices; " +
                             (keyword == "f"   ? "a face"
                              : keyword == "l" ? "a line"
                                               : "a point element") +
                             " names " + std::to_string(least) + " or more");
      }
      // The reader takes every vertex of an element in the form of the first.
      const int form = VertexReference(words[1]);
      // Starts at 2 because the first reference gave the form. The call must be made for each word
      // even apart from the comparison, as it also checks and records the numbers in it.
      for (std::size_t k = 2; k < words.size(); ++k)
      {
        if (VertexReference(words[k]) != form)
        {
          throw MeshFileDamage(Where() + ": " + QuotedWord(words[k]) + " is not in the form of " + QuotedWord(words[1]) +
                               " (v, v/t, v//n or v/t/n) before it");
        }
      }
    }
  }

  /** Every word after the keyword a finite decimal number within single precision, as many as
   *  the element holds; returns the first three (0 for those it lacks). */
  std::array<double, 3> Numbers(const std::vector<std::string> & words, std::size_t least, std::size_t most,
                                const char * what)
  {
    // Cannot wrap, because CheckLine returns early for a line without words.
    const std::size_t count = words.size() - 1;
    if (count < least || count > most)
    {
      throw MeshFileDamage(Where() + " has " + std::to_string(count) + " coordinates; " + what + " has " +
                           (least == most      ? std::to_string(least)
                            : most == SIZE_MAX ? std::to_string(least) + " or more"
                                               : std::to_string(least) + " to " + std::to_string(most)));
    }
    std::array<double, 3> first = { 0, 0, 0 };
    for (std::size_t k = 1; k < words.size(); ++k)
    {
      double value = 0;
      // A value such as 1e39 is finite as a double but beyond single precision, so it is refused.
      if (!ParseDecimalReal(words[k], value) || std::fabs(value) > FLT_MAX)
      {
        throw MeshFileDamage(Where() + ": " + QuotedWord(words[k]) + " in " + what + " is not a finite decimal number");
      }
      if (k <= first.size())
      {
        first[k - 1] = value;
      }
    }
    return first;
  }

  /** "v", "v/t", "v//n" or "v/t/n": which of them (0 to 3). */
  int VertexReference(const std::string & word)
  {
    // Each slash opens a new part, which may stay empty: "5//7" gives "5", "" and "7". In "5/" the
    // empty second part goes on to Index and is refused there.
    std::vector<std::string> parts(1);
    for (const char c : word)
    {
      if (c == '/')
      {
        parts.emplace_back();
      }
      else
      {
        parts.back() += c;
      }
    }
    if (parts.size() > 3)
    {
      throw MeshFileDamage(Where() + ": " + QuotedWord(word) + " is not a vertex reference (v, v/t, v//n or v/t/n)");
    }
    // In the order of the parts of a reference, so that part k is checked against the counts of
    // kind k.
    Numbered * kinds[3] = { &m_Vertices, &m_TextureCoordinates, &m_Normals };
    const bool noTexture = parts.size() == 3 && parts[1].empty(); // v//n
    for (std::size_t k = 0; k < parts.size(); ++k)
    {
      if (k != 1 || !noTexture)
      {
        Index(parts[k], *kinds[k], word);
      }
    }
    return parts.size() == 1 ? 0 : parts.size() == 2 ? 1 : noTexture ? 2 : 3;
  }

  void Index(const std::string & text, Numbered & kind, const std::string & word)
  {
    std::int64_t index = 0;
    if (!ParseDecimalInteger(text, index) || index == 0)
    {
      throw MeshFileDamage(Where() + ": " + QuotedWord(word) + " names " + kind.name +
                           " by something other than a decimal number from 1 (or back from -1)");
    }
    // Negative numbers count back from the latest definition, so they depend on the counts at this
    // line: with 8 vertices defined, -8 names the first and -9 is refused.
    if (index < 0 && -index > kind.defined)
    {
      throw MeshFileDamage(Where() + ": " + QuotedWord(word) + " names " + kind.name + " " + std::to_string(index) +
                           " back from the " + std::to_string(kind.defined) + " defined before it");
    }
    // Negative numbers never get in here. Keeping just the highest is enough, since if it is
    // defined by the end, so are all smaller ones.
    if (index > kind.highest)
    {
      kind.highest = index;
      kind.highestLine = m_Line;
    }
  }

  TextScanner m_Text;
  std::uint64_t m_Line = 1;
  Numbered m_Vertices{ "vertex" };
  Numbered m_TextureCoordinates{ "texture coordinate" };
  Numbered m_Normals{ "normal" };
};

} // namespace

void CheckObjFile(FileCursor & file)
{
  ObjWalk(file).Check();
}

} // namespace tarvic::meshfile
