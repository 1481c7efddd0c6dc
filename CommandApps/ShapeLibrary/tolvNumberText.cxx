#include "tolvNumberText.h"

#include <charconv>
#include <cmath>

namespace tolv
{

std::string NumberText(double value)
{
  if (std::isnan(value))
  {
    return "nan";
  }
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof(text), value);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

} // namespace tolv
