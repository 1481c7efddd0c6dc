/*
 * Reads a header byte by byte into numbered lines, stopping at the first of its ends or broken
 * bounds. The reading loop gathers a line and hands it to endLine, which checks it, stores it and
 * tells whether the header is over. Flags for bad bytes are raised while the line grows and judged
 * when it ends.
 */
#include "tarvicTextHeader.h"

#include <cstdio>
#include <memory>

namespace tarvic
{
namespace imagecheck
{
namespace
{

struct FileCloser
{
  void operator()(FILE * file) const { std::fclose(file); }
};

} // namespace

std::string LinePlace(std::size_t number)
{
  return "line " + std::to_string(number) + ": ";
}

TextHeader ReadTextHeader(const std::string & path, bool blankLineEnds,
                          const std::function<bool(const std::string & line)> & isLast)
{
  TextHeader header;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file)
  {
    return header;
  }
  std::string line;
  bool nul = false;
  bool carriageReturn = false; // inside the line, which the format's library takes as a line end
  std::size_t number = 1;
  std::uint64_t position = 0;
  // Ends the line read so far; true when the header ends with it.
  const auto endLine = [&]() {
    // The one carriage return of a CR LF line end goes first, so that a line of "\r" alone counts
    // as blank.
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    if (nul || carriageReturn)
    {
      header.problem = LinePlace(number) +
                       (nul ? "the line holds a NUL byte" : "the line holds a carriage return inside it");
      return true;
    }
    // Position already counts the line feed, so this is the offset of the next byte, where
    // attached data may begin.
    header.end = position;
    if (line.empty())
    {
      header.endedByBlankLine = blankLineEnds;
      ++number;
      return blankLineEnds;
    }
    header.lines.push_back({ number++, line });
    const bool last = isLast && isLast(line);
    line.clear();
    return last;
  };
  int c = 0;
  while ((c = std::fgetc(file.get())) != EOF)
  {
    if (++position > TextHeader::LongestHeader)
    {
      header.problem = LinePlace(number) + "the header runs past " + std::to_string(TextHeader::LongestHeader) +
                       " bytes without its end";
      return header;
    }
    if (c == '\n')
    {
      if (endLine())
      {
        return header;
      }
      continue;
    }
    if (line.size() == TextHeader::LongestHeaderLine)
    {
      header.problem = LinePlace(number) + "the line runs past " + std::to_string(TextHeader::LongestHeaderLine) +
                       " characters";
      return header;
    }
    nul = nul || c == '\0';
    // A '\r' is known to be inside the line only when another character follows it.
    carriageReturn = carriageReturn || (!line.empty() && line.back() == '\r');
    line += static_cast<char>(c);
  }
  if (!line.empty())
  {
    // endLine stores nothing for a blank or refused line, so growth of the list tells whether
    // there was an unended line.
    const std::size_t before = header.lines.size();
    endLine();
    header.lastLineUnended = header.lines.size() > before;
  }
  return header;
}

} // namespace imagecheck
} // namespace tarvic
