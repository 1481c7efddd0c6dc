/*
 * Supplies a case-sensitive suffix test and brings tolv::Quoted into this namespace.
 */
#ifndef WarpMapperText_h
#define WarpMapperText_h

#include "tolvOneLine.h"

#include <string>

namespace warpmapper
{

inline bool EndsWith(const std::string & text, const std::string & ending)
{
  // The size test comes first because the subtraction would wrap around.
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

using tolv::Quoted;

} // namespace warpmapper

#endif
