/*
 * Turns the decimal-string attributes of a DicomHeader into doubles and starts the walk that fills
 * the header. Position, Orientation and Rescale parse their stored text anew at each call through
 * one strict parser, so malformed text shows as a false return.
 */
#include "tarvicDicomHeader.h"

#include "tarvicDicomElementWalk.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace tarvic
{
namespace
{

template <std::size_t N>
bool DecimalValues(const std::string & text, std::array<double, N> & values)
{
  return DicomDecimalValues(text, values.data(), N);
}

} // namespace

bool DicomDecimalValues(const std::string & text, double * values, std::size_t count)
{
  std::size_t start = 0;
  for (std::size_t i = 0; i < count; ++i)
  {
    const std::size_t slash = text.find('\\', start);
    // A backslash must follow each value but the last: with a `count` of 2, "0.5" fails at its
    // first value and "1\2\3" at its second.
    if ((i + 1 < count) != (slash != std::string::npos))
    {
      return false; // fewer or more values
    }
    const std::string number = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const std::size_t first = number.find_first_not_of(' ');
    if (first == std::string::npos)
    {
      return false;
    }
    const std::string digits = number.substr(first, number.find_last_not_of(' ') - first + 1);
    if (digits.find_first_not_of("0123456789+-.eE") != std::string::npos)
    {
      return false;
    }
    char * stop = nullptr;
    values[i] = std::strtod(digits.c_str(), &stop);
    // Text left over, as in "1-2", and overflow, as in "1e999", fail here. Numbers already written
    // to `values` stay there, so they count only after a true return.
    if (stop != digits.c_str() + digits.size() || !std::isfinite(values[i]))
    {
      return false;
    }
    start = slash + 1;
  }
  return true;
}

std::uint64_t DicomHeader::NativePixelDataBytes() const
{
  // The first factor is widened so that the product is formed in 64 bits. The bits of all frames
  // are rounded up once together: 9 bits give 2 bytes.
  const std::uint64_t bits = std::uint64_t(rows) * columns * samplesPerPixel * bitsAllocated * frames;
  return (bits + 7) / 8;
}

bool DicomHeader::Position(std::array<double, 3> & position) const
{
  return DecimalValues(imagePosition, position);
}

bool DicomHeader::Orientation(std::array<double, 6> & orientation) const
{
  return DecimalValues(imageOrientation, orientation);
}

bool DicomHeader::Rescale(double & slope, double & intercept) const
{
  // An empty slope stands for 1 and an empty intercept for 0. A malformed intercept fails after
  // `slope` has been set.
  std::array<double, 1> value{ 1.0 };
  if (!rescaleSlope.empty() && !DecimalValues(rescaleSlope, value))
  {
    return false;
  }
  slope = value[0];
  value[0] = 0.0;
  if (!rescaleIntercept.empty() && !DecimalValues(rescaleIntercept, value))
  {
    return false;
  }
  intercept = value[0];
  return true;
}

std::string ReadDicomHeader(const std::string & path, DicomHeader & header)
{
  return DicomElementWalk(path, header).Run();
}

} // namespace tarvic
