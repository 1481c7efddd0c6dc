#include "tarvicDicomHeader.h"

#include "tarvicDicomByteSource.h"
#include "tarvicDicomElementWalk.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace tarvic
{
namespace
{

/** The numbers of a decimal string of N values separated by backslashes; false unless there are
 *  that many, each finite and written whole. */
template <std::size_t N>
bool DecimalValues(const std::string & text, std::array<double, N> & values)
{
  std::size_t start = 0;
  for (std::size_t i = 0; i < N; ++i)
  {
    const std::size_t slash = text.find('\\', start);
    if ((i + 1 < N) != (slash != std::string::npos))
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
    char * stop = nullptr;
    values[i] = std::strtod(digits.c_str(), &stop);
    if (stop != digits.c_str() + digits.size() || !std::isfinite(values[i]))
    {
      return false;
    }
    start = slash + 1;
  }
  return true;
}

} // namespace

std::uint64_t DicomHeader::NativePixelDataBytes() const
{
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

std::string ReadDicomHeader(const std::string & path, DicomHeader & header)
{
  DicomByteSource source(path);
  return DicomElementWalk(source, header).Run();
}

} // namespace tarvic
