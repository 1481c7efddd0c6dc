/*
 * Turns a list file into lines, and a line into comma-separated fields. ReadListFileLines loads
 * the whole text, cuts it at line feeds and checks each line for control characters, exempting
 * lines that IsBlankListLine accepts. The caller's vector is replaced only once the whole file has
 * passed. SplitListFields takes one line at a time and trims nothing.
 */
#include "tolvListFile.h"
#include "tolvInputFileProblem.h"
#include "tolvOneLine.h"

#include <fstream>
#include <sstream>

namespace tolv
{
namespace
{

constexpr char ByteOrderMark[] = "\xef\xbb\xbf";

/** The first control character of a line (a tab, a NUL, an escape, DEL...), or npos. */
std::size_t FindControlCharacter(const std::string & line)
{
  for (std::size_t i = 0; i < line.size(); ++i)
  {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
    // characters without this cast.
    const auto code = static_cast<unsigned char>(line[i]);
    if (code < 32 || code == 127)
    {
      return i;
    }
  }
  return std::string::npos;
}

} // namespace

bool ReadListFileLines(const std::string & path, std::vector<std::string> & lines, std::string & problem)
{
  problem.clear();
  std::ifstream in(path, std::ios::binary);
  // Opening a folder can succeed on some platforms, so the stream's state alone does not rule one
  // out.
  if (!in || !InputFileProblem(path).empty())
  {
    return false;
  }
  std::ostringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  std::vector<std::string> read;
  // The array's size counts its terminating NUL, hence the minus one: reading starts at byte 3
  // after a mark.
  std::size_t start = text.rfind(ByteOrderMark, 0) == 0 ? sizeof(ByteOrderMark) - 1 : 0;
  while (true)
  {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r')
    {
      line.pop_back();
    }
    // A line of blanks alone (spaces, tabs) holds no entry: the readers skip it as blank.
    const std::size_t control = IsBlankListLine(line) ? std::string::npos : FindControlCharacter(line);
    if (control != std::string::npos)
    {
      // Quoted writes the character as an escape: "\x00", "\t".
      const std::string character = Quoted(line.substr(control, 1));
      problem = "line " + std::to_string(read.size() + 1) + " holds the control character " +
                character.substr(1, character.size() - 2) + ", which no list entry may hold";
      return false;
    }
    read.push_back(std::move(line));
    if (end == std::string::npos)
    {
      break;
    }
    start = end + 1;
  }
  lines = std::move(read);
  return true;
}

bool IsBlankListLine(const std::string & line)
{
  return line.find_first_not_of(" \t") == std::string::npos;
}

std::vector<std::string> SplitListFields(const std::string & line)
{
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true)
  {
    const std::size_t comma = line.find(',', start);
    // "a,,b" gives "a", "" and "b"; an empty line gives one empty field.
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos)
    {
      return fields;
    }
    start = comma + 1;
  }
}

} // namespace tolv
