#ifndef orvaFloatProperty_h
#define orvaFloatProperty_h

#include "orvaGenericProperty.h"

namespace orva
{

/** A property holding a single-precision number, such as "opacity". */
orvaDeclareGenericProperty(FloatProperty, float, 0.0f);

} // namespace orva

#endif
