/*
 * Gathers a number's bytes into one 64-bit word, most significant first, and then reads the word
 * as a float, double or integer, so the result does not depend on the machine's byte order.
 */
#include "tarvicBinaryNumbers.h"

#include <cstring>
#include <limits>

namespace tarvic::meshfile
{

void DecodeBinaryNumber(const unsigned char * bytes, const BinaryNumberType & type, bool bigEndian, std::int64_t & integer,
                        double & real)
{
  std::uint64_t bits = 0;
  for (std::uint64_t k = 0; k < type.bytes; ++k)
  {
    bits = bits << 8 | bytes[bigEndian ? k : type.bytes - 1 - k];
  }
  if (type.real)
  {
    if (type.bytes == 4)
    {
      float value = 0;
      const auto bits32 = static_cast<std::uint32_t>(bits);
      std::memcpy(&value, &bits32, 4);
      real = value;
    }
    else
    {
      std::memcpy(&real, &bits, 8);
    }
    integer = 0;
    return;
  }
  const int shift = static_cast<int>(64 - 8 * type.bytes);
  // Shifting up and back copies the sign bit: the single byte 0xFE, shifted by 56, becomes -2.
  integer = type.isSigned ? static_cast<std::int64_t>(bits << shift) >> shift : static_cast<std::int64_t>(bits);
  if (!type.isSigned && integer < 0)
  {
    integer = std::numeric_limits<std::int64_t>::max();
  }
  real = static_cast<double>(integer);
}

} // namespace tarvic::meshfile
