#ifndef tarvicDecimalText_h
#define tarvicDecimalText_h

#include <cstdint>
#include <string>

namespace tarvic::testing
{

// Numbers as a text header writes them: decimal only. "0x10", "nan", "inf", "1e400" and a number
// followed by anything else are no numbers of a header.

/** A finite decimal number ("-1.5e3"). */
bool ReadDecimal(const std::string & word, double & value);

/** A decimal whole number within 64 bits ("-5", "642"). */
bool ReadWholeNumber(const std::string & word, std::int64_t & value);

/** The first word of a text (words parted by blanks or commas) that is a number which is not
 *  finite, as C and C++ libraries write them ("inf", "-nan", "Infinity", "nan(0x8)", "1.#INF"),
 *  quoted with its byte; empty where there is none. */
std::string NonFiniteNumber(const std::string & text);

/** The points a VTK cell of that type has: the fixed number, 0 for a type of any number (poly
 *  vertex, poly line, triangle strip, polygon), -1 for a type VTK's linear and quadratic cells do
 *  not have. */
int PointsOfVtkCellType(std::int64_t type);

} // namespace tarvic::testing

#endif
