#include "tarvicHeaderNumbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tarvic
{
namespace imagecheck
{
namespace
{

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

/** The number of digits from `at` on. */
std::size_t Digits(const std::string & text, std::size_t at)
{
  std::size_t count = 0;
  while (at + count < text.size() && IsDigit(text[at + count]))
  {
    ++count;
  }
  return count;
}

constexpr std::size_t LongestQuote = 40;

} // namespace

bool IsDecimalNumber(const std::string & text)
{
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-'))
  {
    ++at;
  }
  const std::size_t whole = Digits(text, at);
  at += whole;
  std::size_t fraction = 0;
  if (at < text.size() && text[at] == '.')
  {
    fraction = Digits(text, at + 1);
    at += 1 + fraction;
  }
  if (whole + fraction == 0)
  {
    return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
  {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
    {
      ++at;
    }
    const std::size_t exponent = Digits(text, at);
    if (exponent == 0)
    {
      return false;
    }
    at += exponent;
  }
  return at == text.size();
}

bool ReadDecimal(const std::string & text, double & value, std::string & problem)
{
  if (!IsDecimalNumber(text))
  {
    problem = Quoted(text) + " is no decimal number";
    return false;
  }
  // from_chars reads in the C locale whatever the program's locale, and takes no leading '+'.
  const std::size_t start = text[0] == '+' ? 1 : 0;
  const auto read = std::from_chars(text.data() + start, text.data() + text.size(), value);
  // Beyond double precision either way: too large, or so small that it is subnormal (or 0 only
  // by rounding), on which the libraries' matrix numerics fail. No writer writes such a number.
  if (read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(value) ||
      (value != 0.0 && std::fabs(value) < std::numeric_limits<double>::min()))
  {
    problem = Quoted(text) + " lies beyond double precision";
    return false;
  }
  return true;
}

bool ReadWholeNumber(const std::string & text, std::int64_t lowest, std::int64_t highest, std::int64_t & value,
                     std::string & problem)
{
  const std::size_t start = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (text.size() == start || Digits(text, start) != text.size() - start)
  {
    problem = Quoted(text) + " is no whole decimal number";
    return false;
  }
  const auto read = std::from_chars(text.data() + (text[0] == '+' ? 1 : 0), text.data() + text.size(), value);
  if (read.ec != std::errc() || value < lowest || value > highest)
  {
    problem = Quoted(text) + " lies outside " + std::to_string(lowest) + " to " + std::to_string(highest);
    return false;
  }
  return true;
}

std::vector<std::string> SplitAtBlanks(const std::string & text)
{
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true)
  {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string::npos)
    {
      return words;
    }
    const std::size_t end = text.find_first_of(" \t", at);
    words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end;
  }
}

std::string TrimBlanks(const std::string & text)
{
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos)
  {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Quoted(const std::string & text)
{
  std::string shown;
  for (const char c : text.substr(0, LongestQuote))
  {
    // Control characters and bytes beyond ASCII are shown by their codes, so that a message stays
    // one printable line.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f)
    {
      static const char hex[] = "0123456789abcdef";
      shown += "\\x";
      shown += hex[byte >> 4];
      shown += hex[byte & 15];
    }
    else
    {
      shown += c;
    }
  }
  return "\"" + shown + (text.size() > LongestQuote ? "...\"" : "\"");
}

} // namespace imagecheck
} // namespace tarvic
