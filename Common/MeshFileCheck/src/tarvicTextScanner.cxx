/*
 * Splits the text behind a FileCursor into words and lines, peeking at a byte before taking it so
 * that the blank closing a word stays unread. The cursor's position and m_Line form one state: the
 * methods that move forward count the line ends they pass, and going back has to reset both
 * together. Bytes taken directly through Cursor() leave m_Line as it was.
 */
#include "tarvicTextScanner.h"

#include "tarvicFileCursor.h"
#include "tarvicMeshFileDamage.h"

#include <algorithm>
#include <cctype>

namespace tarvic::meshfile
{

TextScanner::TextScanner(FileCursor & cursor, std::uint64_t line, std::size_t longestWord, std::size_t longestLine)
  : m_Cursor(cursor)
  , m_Line(line)
  , m_LongestWord(longestWord)
  , m_LongestLine(longestLine)
{
}

std::string TextScanner::Where() const
{
  return "line " + std::to_string(m_Line);
}

void TextScanner::SkipBlanks()
{
  for (int c = m_Cursor.Peek(); IsBlank(c); c = m_Cursor.Peek())
  {
    m_Line += c == '\n' ? 1 : 0;
    m_Cursor.Get();
  }
}

std::string TextScanner::Word()
{
  SkipBlanks();
  std::string word;
  for (int c = m_Cursor.Peek(); c >= 0 && !IsBlank(c); c = m_Cursor.Peek())
  {
    // The test comes before the byte is taken, so a word of exactly m_LongestWord characters still
    // passes.
    if (word.size() == m_LongestWord)
    {
      throw MeshFileDamage(Where() + ": a word longer than " + std::to_string(m_LongestWord) + " characters");
    }
    word += static_cast<char>(m_Cursor.Get());
  }
  return word;
}

bool TextScanner::NextWordIs(const char * keyword)
{
  // Blanks are skipped before the position is saved, so only the word is given back. A word over
  // the limit throws here too.
  SkipBlanks();
  const std::uint64_t start = m_Cursor.Position();
  const std::uint64_t line = m_Line;
  const bool same = LowerCase(Word()) == LowerCase(keyword);
  m_Cursor.Seek(start);
  m_Line = line;
  return same;
}

void TextScanner::Restore(std::uint64_t position, std::uint64_t line)
{
  m_Cursor.Seek(position);
  m_Line = line;
}

std::string TextScanner::RestOfLine(std::size_t longest, bool keepLeadingBlanks)
{
  const std::size_t longestLine = longest > 0 ? longest : m_LongestLine;
  std::string line;
  for (int c = m_Cursor.Get(); c >= 0 && c != '\n'; c = m_Cursor.Get())
  {
    // Counts the blanks that are trimmed later as well.
    if (line.size() == longestLine)
    {
      throw MeshFileDamage(Where() + ": a line longer than " + std::to_string(longestLine) + " characters");
    }
    line += static_cast<char>(c);
  }
  // Also counts a last line that has no line end.
  ++m_Line;
  const auto first = keepLeadingBlanks ? line.begin()
                                       : std::find_if(line.begin(), line.end(), [](char c) { return !IsBlank(c); });
  const auto last = std::find_if(line.rbegin(), line.rend(), [](char c) { return !IsBlank(c); }).base();
  // In a line of blanks only, `first` is the end and `last` the beginning; the test keeps that
  // reversed range from std::string.
  return first < last ? std::string(first, last) : std::string();
}

bool IsBlankText(const std::string & text)
{
  return std::all_of(text.begin(), text.end(), [](char c) { return IsBlank(c); });
}

bool TextScanner::AtEnd()
{
  SkipBlanks();
  return m_Cursor.AtEnd();
}

std::string LowerCase(std::string text)
{
  // Taking the byte as unsigned char matters: std::tolower is undefined for negative values other
  // than EOF.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string UpperCase(std::string text)
{
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

} // namespace tarvic::meshfile
