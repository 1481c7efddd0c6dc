#ifndef orvaDoubleProperty_h
#define orvaDoubleProperty_h

#include "orvaGenericProperty.h"

namespace orva
{

/** A property holding a double-precision number. */
orvaDeclareGenericProperty(DoubleProperty, double, 0.0);

} // namespace orva

#endif
