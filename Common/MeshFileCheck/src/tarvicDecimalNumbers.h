#ifndef tarvicDecimalNumbers_h
#define tarvicDecimalNumbers_h

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvic::meshfile
{

/** `word` read as a decimal integer ("12", "-3", "+7"); false for anything else (fractions,
 *  exponents, hexadecimal, trailing characters) and for values beyond 64 bits. */
bool ParseDecimalInteger(std::string_view word, std::int64_t & value);

/** `word` read as a decimal integer of 0 or more up to 2^64 - 1 ("18446744073709551615"); false
 *  for anything else. */
bool ParseDecimalUnsigned(std::string_view word, std::uint64_t & value);

/** `word` read as a finite decimal number ("1.5", "-2e-3", "7"); false for anything else
 *  (hexadecimal, "nan", "inf", trailing characters) and for values beyond the range of double. */
bool ParseDecimalReal(std::string_view word, double & value);

/** The farthest a point of a mesh lies from the origin along any axis, in millimetres: as far as an
 *  image may reach (1e9 mm, a thousand kilometres). Beyond it the arithmetic of the programs and
 *  views on points (differences, normals, squared distances) overflows single precision. */
constexpr double LargestCoordinate = 1e9;

/** Why the coordinates of a point lie beyond LargestCoordinate ("(3e+38, 0, 1e+308) lies beyond
 *  1e+09 mm ..."), or empty where they do not. */
std::string PointBeyondReach(double x, double y, double z);

/** A word of a file quoted for a message, cut to its first characters. */
std::string QuotedWord(std::string_view word);

} // namespace tarvic::meshfile

#endif
