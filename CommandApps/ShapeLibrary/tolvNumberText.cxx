#include "tolvNumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tolv
{
namespace
{

/** The stream's form of `value` ("%g": 20, 0.0009, 1e-05, 1e+30): with its six significant digits,
 *  or as many more as `readBack` needs to turn the text into `value` again. */
template <typename T, typename TRead>
std::string ShortestText(T value, TRead readBack)
{
  if (std::isnan(value))
  {
    return "nan";
  }
  char text[40];
  for (int digits = 6; digits <= 17; ++digits)
  {
    std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
    if (readBack(text) == value)
    {
      break;
    }
  }
  return text;
}

} // namespace

std::string NumberText(double value)
{
  return ShortestText(value, [](const char * text) { return std::strtod(text, nullptr); });
}

std::string StoredNumberText(double value)
{
  const auto narrow = static_cast<float>(value);
  if (!std::isfinite(value) || static_cast<double>(narrow) != value)
  {
    return NumberText(value);
  }
  return ShortestText(narrow, [](const char * text) { return std::strtof(text, nullptr); });
}

} // namespace tolv
