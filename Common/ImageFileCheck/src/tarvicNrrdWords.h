#ifndef tarvicNrrdWords_h
#define tarvicNrrdWords_h

#include <cstdint>
#include <string>

namespace tarvic
{
namespace imagecheck
{

// The words of NRRD headers, as the format's library knows them (in any letter case).

/** `text` in lower case. */
std::string LowerCase(std::string text);

/** A field's name as the format writes it, for its other spellings too ("datafile",
 *  "centerings"); empty for no field of the format. */
std::string NrrdFieldName(const std::string & written);

/** The bytes of one value of a type ("unsigned short": 2), or 0 for no type of the format. */
std::uint64_t NrrdTypeSize(const std::string & type);

/** The number of axes of a space the format names ("left-posterior-superior": 3), or 0. */
std::int64_t NrrdSpaceAxes(const std::string & space);

/** Whether the words are among the format's axis kinds and centerings. */
bool IsNrrdKind(const std::string & kind);
bool IsNrrdCenter(const std::string & center);

} // namespace imagecheck
} // namespace tarvic

#endif
