/*
 * Both functions build a new string one character at a time: one folds white space away, the other
 * keeps it visible as escapes.
 */
#include "tolvOneLine.h"

#include <cctype>
#include <cstdio>

namespace tolv
{

std::string OneLine(const std::string & text)
{
  std::string line;
  for (const char c : text)
  {
    // The cast is needed because std::isspace is undefined for negative char values.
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

std::string Quoted(const std::string & text)
{
  std::string quoted = "\"";
  for (const char c : text)
  {
    // As unsigned values, bytes of 128 and above (UTF-8 names) stay out of the control range and
    // are copied unchanged.
    const auto code = static_cast<unsigned char>(c);
    if (c == '\n')
    {
      quoted += "\\n";
    }
    else if (c == '\r')
    {
      quoted += "\\r";
    }
    else if (c == '\t')
    {
      quoted += "\\t";
    }
    else if (code < 32 || code == 127)
    {
      // Room for four characters and the closing null: code 27 becomes \x1b.
      char escape[5];
      std::snprintf(escape, sizeof(escape), "\\x%02x", code);
      quoted += escape;
    }
    else
    {
      quoted += c;
    }
  }
  return quoted + "\"";
}

} // namespace tolv
