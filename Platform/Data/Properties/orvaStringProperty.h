#ifndef orvaStringProperty_h
#define orvaStringProperty_h

#include "orvaGenericProperty.h"

#include <string>

namespace orva
{

/** A property holding text, such as "name" or "xnat.url". */
orvaDeclareGenericProperty(StringProperty, std::string, std::string());

} // namespace orva

#endif
