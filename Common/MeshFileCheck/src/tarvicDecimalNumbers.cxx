/*
 * Reads numbers from words of a file with std::from_chars, which takes no account of the locale,
 * and words the texts that messages quote. The parsers drop one leading plus, which from_chars
 * refuses, and then accept a word only if the conversion succeeds and stops exactly at its end.
 */
#include "tarvicDecimalNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tarvic::meshfile
{
namespace
{

/** The word without one leading "+" that a number follows. */
std::string_view WithoutPlus(std::string_view word)
{
  // "+7" becomes "7", while "+", "+-7" and "++7" stay whole and fail in the conversion.
  if (word.size() > 1 && word[0] == '+' && word[1] != '-' && word[1] != '+')
  {
    word.remove_prefix(1);
  }
  return word;
}

} // namespace

bool ParseDecimalInteger(std::string_view word, std::int64_t & value)
{
  word = WithoutPlus(word);
  const char * end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  return !word.empty() && error == std::errc() && stop == end;
}

bool ParseDecimalUnsigned(std::string_view word, std::uint64_t & value)
{
  word = WithoutPlus(word);
  const char * end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  return !word.empty() && error == std::errc() && stop == end;
}

bool ParseDecimalReal(std::string_view word, double & value)
{
  word = WithoutPlus(word);
  // from_chars takes "nan" and "inf" by itself, so such words are turned away by their letters
  // first.
  if (word.empty() || word.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
  {
    return false; // "nan", "inf", "0x1p3" and words
  }
  const char * end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value, std::chars_format::general);
  return error == std::errc() && stop == end && std::isfinite(value);
}

std::string PointBeyondReach(double x, double y, double z)
{
  // The tests are written as "within" because a NaN fails every comparison and so counts as beyond
  // reach.
  if (std::fabs(x) <= LargestCoordinate && std::fabs(y) <= LargestCoordinate && std::fabs(z) <= LargestCoordinate)
  {
    return std::string();
  }
  char text[160];
  std::snprintf(text, sizeof(text), "(%g, %g, %g) lies beyond %g mm of the origin, farther than any scan reaches", x, y, z,
                LargestCoordinate);
  return text;
}

std::string QuotedWord(std::string_view word)
{
  constexpr std::size_t Shown = 24;
  std::string shown;
  for (const char c : word.substr(0, Shown))
  {
    // Control characters and bytes beyond ASCII become "?", which keeps a message printable.
    shown += c >= 32 && c < 127 ? c : '?';
  }
  return "\"" + shown + (word.size() > Shown ? "...\"" : "\"");
}

} // namespace tarvic::meshfile
