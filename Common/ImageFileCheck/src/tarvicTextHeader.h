#ifndef tarvicTextHeader_h
#define tarvicTextHeader_h

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarvic
{
namespace imagecheck
{

/** One line of a text header, with its number in the file (from 1) and without its line end. */
struct HeaderLine
{
  std::size_t number = 0;
  std::string text;
};

/** The lines of the text header of an NRRD or MetaImage file, read within bounds: no line longer
 *  than LongestHeaderLine, no header longer than LongestHeader, no NUL byte (which the libraries'
 *  C strings would end the line at) and no carriage return but at a line's end (which NRRD's
 *  library takes as a line end of its own). */
struct TextHeader
{
  /** Longest line read, in characters without its line end: far more than any field of a real
   *  header holds (free text and key/value pairs included). */
  static constexpr std::size_t LongestHeaderLine = 4096;
  /** Longest header read, in bytes. */
  static constexpr std::uint64_t LongestHeader = 1 << 20;

  std::vector<HeaderLine> lines;
  std::uint64_t end = 0; ///< the byte after the header's last line (and after the blank line that ends it)
  bool endedByBlankLine = false;
  /** The last line read ends with the file, without a line feed (NRRD's library passes over such
   *  a line; MetaImage's reads it). */
  bool lastLineUnended = false;
  std::string problem; ///< why the header cannot be read ("line 7: ..."), or empty
};

/** Reads the lines of `path` up to the first blank line when `blankLineEnds` (as in NRRD files;
 *  blank lines are passed over otherwise), up to the line for which `isLast` is true (as
 *  MetaImage's ElementDataFile), or up to the end of the file, whichever comes first. `problem` is
 *  set, the lines read kept, when the header breaks a bound; the file not opening gives an empty
 *  header without a problem. */
TextHeader ReadTextHeader(const std::string & path, bool blankLineEnds,
                          const std::function<bool(const std::string & line)> & isLast);

/** "line 7: " */
std::string LinePlace(std::size_t number);

} // namespace imagecheck
} // namespace tarvic

#endif
