#ifndef WarpMapperText_h
#define WarpMapperText_h

#include <string>

namespace warpmapper
{

inline bool EndsWith(const std::string & text, const std::string & ending)
{
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

/** The path in double quotes, as messages name files. */
inline std::string Quoted(const std::string & path)
{
  return "\"" + path + "\"";
}

} // namespace warpmapper

#endif
