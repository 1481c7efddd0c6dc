#ifndef tarvicBinaryNumbers_h
#define tarvicBinaryNumbers_h

#include <cstdint>

namespace tarvic::meshfile
{

/** How one number of a mesh file's binary data is stored (legacy VTK, VTK XML). */
struct BinaryNumberType
{
  bool real = false;       ///< an IEEE floating-point number of 4 or 8 bytes, not an integer
  std::uint64_t bytes = 0; ///< 1, 2, 4 or 8
  bool isSigned = false;   ///< an integer in two's complement
};

/** Decodes the number of `type` that `bytes` hold, in big-endian or little-endian order: a real
 *  into `real` (`integer` 0); an integer into `integer` and `real`, a signed one of fewer than 8
 *  bytes sign-extended, an unsigned 64-bit one beyond the signed range taken as the largest signed
 *  one (no count or index of a file reaches it). */
void DecodeBinaryNumber(const unsigned char * bytes, const BinaryNumberType & type, bool bigEndian, std::int64_t & integer,
                        double & real);

} // namespace tarvic::meshfile

#endif
