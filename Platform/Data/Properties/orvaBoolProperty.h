#ifndef orvaBoolProperty_h
#define orvaBoolProperty_h

#include "orvaGenericProperty.h"

namespace orva
{

/** A property holding a boolean, such as "visible" or "helper object". */
orvaDeclareGenericProperty(BoolProperty, bool, false);

} // namespace orva

#endif
