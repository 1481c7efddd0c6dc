/*
 * Accepts or refuses numbers by their spelling before any C library conversion sees them. Digits
 * moves a shared cursor over a run of digits, and both readers use it to check the whole word,
 * because strtod and strtoll alone would skip leading blanks and stop quietly at trailing text.
 * The search for non-finite words and the table of cell sizes stand apart from that.
 */
#include "tarvicDecimalText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tarvic::testing
{
namespace
{

// Leaves `at` behind the last digit, and unmoved when it returns false.
bool Digits(const std::string & word, std::size_t & at)
{
  const std::size_t start = at;
  while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at])))
  {
    ++at;
  }
  return at > start;
}

} // namespace

bool ReadDecimal(const std::string & word, double & value)
{
  std::size_t at = 0;
  if (at < word.size() && (word[at] == '-' || word[at] == '+'))
  {
    ++at;
  }
  bool digits = Digits(word, at);
  if (at < word.size() && word[at] == '.')
  {
    ++at;
    // Digits must stand first: for "1.5" `digits` is already true, and the other order would skip
    // the call and leave the cursor on the 5. ".5" and "5." pass, "." does not.
    digits = Digits(word, at) || digits;
  }
  if (!digits)
  {
    return false;
  }
  if (at < word.size() && (word[at] == 'e' || word[at] == 'E'))
  {
    ++at;
    if (at < word.size() && (word[at] == '-' || word[at] == '+'))
    {
      ++at;
    }
    if (!Digits(word, at))
    {
      return false;
    }
  }
  if (at != word.size())
  {
    return false;
  }
  // Written even when the result is refused: "1e400" leaves infinity in `value` and returns false.
  value = std::strtod(word.c_str(), nullptr);
  return std::isfinite(value);
}

bool ReadWholeNumber(const std::string & word, std::int64_t & value)
{
  std::size_t at = 0;
  if (at < word.size() && (word[at] == '-' || word[at] == '+'))
  {
    ++at;
  }
  if (!Digits(word, at) || at != word.size())
  {
    return false;
  }
  // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
  // refuse a good number. 9223372036854775808 is one too large and leaves `value` unchanged.
  errno = 0;
  const long long read = std::strtoll(word.c_str(), nullptr, 10);
  if (errno == ERANGE)
  {
    return false;
  }
  value = read;
  return true;
}

std::string NonFiniteNumber(const std::string & text)
{
  std::size_t at = 0;
  while (at < text.size())
  {
    while (at < text.size() && (std::isspace(static_cast<unsigned char>(text[at])) || text[at] == ','))
    {
      ++at;
    }
    std::size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != ',')
    {
      ++end;
    }
    // The word keeps its spelling for the message while `lower` is compared: "1, -NaN" gives
    // "-NaN" at byte 3. Separators at the end of the text leave an empty word, which matches
    // nothing.
    std::string word = text.substr(at, end - at);
    std::string lower;
    for (const char c : word)
    {
      lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!lower.empty() && (lower[0] == '-' || lower[0] == '+'))
    {
      lower.erase(0, 1);
    }
    if (lower == "inf" || lower == "infinity" || lower == "nan" || lower.rfind("nan(", 0) == 0 || lower == "1.#inf" ||
        lower == "1.#qnan")
    {
      return "\"" + word + "\" at byte " + std::to_string(at);
    }
    at = end;
  }
  return std::string();
}

int PointsOfVtkCellType(std::int64_t type)
{
  switch (type)
  {
    case 1: // vertex
      return 1;
    case 3:  // line
    case 21: // quadratic edge
      // 2 points for a line, 3 for a quadratic edge, which adds one in the middle.
      return 2 + (type == 21);
    case 2: // poly vertex
    case 4: // poly line
    case 6: // triangle strip
    case 7: // polygon
      return 0;
    case 5: // triangle
      return 3;
    case 8:  // pixel
    case 9:  // quad
    case 10: // tetra
      return 4;
    case 11: // voxel
    case 12: // hexahedron
    case 23: // quadratic quad
      return 8;
    case 13: // wedge
    case 22: // quadratic triangle
      return 6;
    case 14: // pyramid
      return 5;
    case 15: // pentagonal prism
    case 24: // quadratic tetra
      return 10;
    case 16: // hexagonal prism
      return 12;
    case 25: // quadratic hexahedron
      return 20;
    case 26: // quadratic wedge
      return 15;
    case 27: // quadratic pyramid
      return 13;
    default:
      return -1;
  }
}

} // namespace tarvic::testing
