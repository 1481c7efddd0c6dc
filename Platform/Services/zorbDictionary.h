#ifndef zorbDictionary_h
#define zorbDictionary_h

#include "nubServiceProperties.h"

/** A property table: text keys, variant values (service properties, configurations). */
using zorbDictionary = nub::ServiceProperties;

#endif
