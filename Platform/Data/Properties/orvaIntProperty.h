#ifndef orvaIntProperty_h
#define orvaIntProperty_h

#include "orvaGenericProperty.h"

namespace orva
{

/** A property holding an integer, such as "layer". */
orvaDeclareGenericProperty(IntProperty, int, 0);

} // namespace orva

#endif
