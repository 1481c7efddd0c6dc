#include "tarvicDicomGeometryValues.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace tarvic
{
namespace
{

/** The longest value of a decimal string, in characters. */
constexpr std::size_t MaxDecimalCharacters = 16;
/** Rows and columns of an orientation whose lengths differ from 1, or whose product differs from 0,
 *  by more than this are no directions (scanners write them to 4 or more decimals). */
constexpr double OrientationTolerance = 1e-2;

struct GeometryElement
{
  std::uint16_t group, element;
  std::size_t values;
  bool spacing; ///< each value a distance between pixels, above 0
};

const GeometryElement GeometryElements[] = {
  { 0x0020, 0x0032, 3, false }, // Image Position (Patient)
  { 0x0020, 0x0037, 6, false }, // Image Orientation (Patient)
  { 0x0028, 0x0030, 2, true },  // Pixel Spacing
  { 0x0018, 0x1164, 2, true },  // Imager Pixel Spacing
  { 0x0018, 0x0050, 1, false }, // Slice Thickness
  { 0x0018, 0x0088, 1, false }, // Spacing Between Slices
};

const GeometryElement * Find(std::uint16_t group, std::uint16_t element)
{
  for (const GeometryElement & known : GeometryElements)
  {
    if (known.group == group && known.element == element)
    {
      return &known;
    }
  }
  return nullptr;
}

/** A value as a message shows it: in quotes, cut after 20 characters with its length beside. */
std::string Shown(const std::string & text)
{
  if (text.size() <= 20)
  {
    return "\"" + text + "\"";
  }
  return "\"" + text.substr(0, 20) + "...\" (" + std::to_string(text.size()) + " characters)";
}

std::string Number(double value)
{
  std::ostringstream text;
  text.precision(6);
  text << value;
  return text.str();
}

} // namespace

bool IsDicomGeometryElement(std::uint16_t group, std::uint16_t element)
{
  return Find(group, element) != nullptr;
}

std::string CheckDicomGeometryValue(std::uint16_t group, std::uint16_t element, const std::string & value)
{
  const GeometryElement * known = Find(group, element);
  if (known == nullptr || value.empty())
  {
    return "";
  }
  std::vector<std::string> texts;
  for (std::size_t start = 0;;)
  {
    const std::size_t slash = value.find('\\', start);
    texts.push_back(value.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos)
    {
      break;
    }
    start = slash + 1;
  }
  if (texts.size() != known->values)
  {
    return std::to_string(texts.size()) + (texts.size() == 1 ? " value" : " values") + ", where " +
           std::to_string(known->values) + " belong: " + Shown(value);
  }
  std::vector<double> numbers;
  for (std::size_t i = 0; i < texts.size(); ++i)
  {
    const std::string & text = texts[i];
    const std::string which = known->values == 1 ? "its value " : "value " + std::to_string(i + 1) + " ";
    if (text.size() > MaxDecimalCharacters)
    {
      return which + Shown(text) + " is longer than the " + std::to_string(MaxDecimalCharacters) +
             " characters of a decimal number";
    }
    const std::size_t first = text.find_first_not_of(' ');
    const std::string digits = first == std::string::npos ? std::string()
                                                          : text.substr(first, text.find_last_not_of(' ') - first + 1);
    char * stop = nullptr;
    const double number = digits.empty() ? 0.0 : std::strtod(digits.c_str(), &stop);
    if (digits.empty() || digits.find_first_not_of("0123456789+-.eE") != std::string::npos ||
        stop != digits.c_str() + digits.size())
    {
      return which + Shown(text) + " is not a decimal number";
    }
    if (!std::isfinite(number))
    {
      return which + Shown(text) + " is not a finite decimal number";
    }
    if (known->spacing && !(number > 0.0))
    {
      // A spacing of 0 would stack every pixel at one place; the library reads it as 1 mm.
      return which + Shown(text) + " is no distance between pixels: a pixel spacing is above 0 mm";
    }
    numbers.push_back(number);
  }
  if (known->values == 6)
  {
    const double row = std::sqrt(numbers[0] * numbers[0] + numbers[1] * numbers[1] + numbers[2] * numbers[2]);
    const double column = std::sqrt(numbers[3] * numbers[3] + numbers[4] * numbers[4] + numbers[5] * numbers[5]);
    const double product = numbers[0] * numbers[3] + numbers[1] * numbers[4] + numbers[2] * numbers[5];
    if (std::abs(row - 1.0) > OrientationTolerance || std::abs(column - 1.0) > OrientationTolerance ||
        std::abs(product) > OrientationTolerance)
    {
      return Shown(value) + " are no unit row and column at right angles (lengths " + Number(row) + " and " +
             Number(column) + ", product " + Number(product) + ")";
    }
  }
  return "";
}

} // namespace tarvic
