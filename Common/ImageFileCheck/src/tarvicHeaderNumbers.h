#ifndef tarvicHeaderNumbers_h
#define tarvicHeaderNumbers_h

#include <cstdint>
#include <string>
#include <vector>

namespace tarvic
{
namespace imagecheck
{

// Numbers as the text headers of NRRD and MetaImage files write them: decimal, in the C locale.
// The image libraries read them with strtod and the like, which also take "0x10" (as 16), "inf",
// "nan" and numbers glued to other text; a header that holds such a thing is damaged, so these
// read decimal numbers and nothing else.

/** Whether `text` is a decimal number: an optional sign, digits with an optional decimal point (at
 *  least one digit in all), and an optional exponent ("-1.5e-3"). */
bool IsDecimalNumber(const std::string & text);

/** Reads `text` as a decimal number that is finite and, unless 0, normal in double precision. On
 *  failure `problem` says why ("\"0x10\" is no decimal number", "\"1e999\" lies beyond double
 *  precision", as does "1e-320"). */
bool ReadDecimal(const std::string & text, double & value, std::string & problem);

/** Reads `text` as a whole decimal number (an optional sign and digits) within [lowest, highest]. */
bool ReadWholeNumber(const std::string & text, std::int64_t lowest, std::int64_t highest, std::int64_t & value,
                     std::string & problem);

/** The words of `text`, split at blanks (spaces and tabs). */
std::vector<std::string> SplitAtBlanks(const std::string & text);

/** `text` without the blanks (and carriage returns) at its ends. */
std::string TrimBlanks(const std::string & text);

/** `text` for a message: quoted, and cut to its first 40 characters with "..." when longer, so
 *  that a damaged value of a megabyte makes no message of a megabyte. */
std::string Quoted(const std::string & text);

} // namespace imagecheck
} // namespace tarvic

#endif
