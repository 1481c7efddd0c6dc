#ifndef tarvicTextScanner_h
#define tarvicTextScanner_h

#include <cstdint>
#include <string>

namespace tarvic::meshfile
{

class FileCursor;

/** Reads words and lines of a text file (or of the text parts of a legacy VTK file) through a
 *  FileCursor, counting lines for messages ("line 12: ..."). Words and lines have a longest
 *  length: a longer one is damage, which the scanner throws as MeshFileDamage. */
class TextScanner
{
public:
  /** Reads from where `cursor` stands, which is on line `line`. */
  TextScanner(FileCursor & cursor, std::uint64_t line = 1, std::size_t longestWord = 255, std::size_t longestLine = 65535);

  FileCursor & Cursor() { return m_Cursor; }
  /** The line the scanner stands on, counted from 1. */
  std::uint64_t Line() const { return m_Line; }
  /** "line <n>" for messages. */
  std::string Where() const;

  /** Skips blanks and line ends, then takes the word up to the next blank: empty at the end of
   *  the file. */
  std::string Word();
  /** Skips blanks and line ends, then tells whether the next word is `keyword` (in any case),
   *  without taking it. */
  bool NextWordIs(const char * keyword);
  /** Takes the rest of the current line, without its line end or surrounding blanks (with
   *  `keepLeadingBlanks`, only those after it), and moves to the start of the next line. `longest`
   *  (when above 0) takes the place of the longest line. */
  std::string RestOfLine(std::size_t longest = 0, bool keepLeadingBlanks = false);
  /** Goes back to where Cursor().Position() and Line() were. */
  void Restore(std::uint64_t position, std::uint64_t line);
  /** Skips blanks and line ends; true at the end of the file. */
  bool AtEnd();

private:
  void SkipBlanks();

  FileCursor & m_Cursor;
  std::uint64_t m_Line;
  std::size_t m_LongestWord;
  std::size_t m_LongestLine;
};

/** Whether a byte is a blank of text files (space, tab, line end, vertical tab, form feed). */
inline bool IsBlank(int c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/** Whether `text` holds blanks only (or nothing). */
bool IsBlankText(const std::string & text);

/** `text` in lower case. */
std::string LowerCase(std::string text);

/** `text` in upper case. */
std::string UpperCase(std::string text);

} // namespace tarvic::meshfile

#endif
