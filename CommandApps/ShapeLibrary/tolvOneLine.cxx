#include "tolvOneLine.h"

#include <cctype>

namespace tolv
{

std::string OneLine(const std::string & text)
{
  std::string line;
  for (const char c : text)
  {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!blank)
    {
      line += c;
    }
    else if (!line.empty() && line.back() != ' ')
    {
      line += ' ';
    }
  }
  if (!line.empty() && line.back() == ' ')
  {
    line.pop_back();
  }
  return line;
}

} // namespace tolv
