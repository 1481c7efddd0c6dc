#ifndef orvaProperties_h
#define orvaProperties_h

// Every property class of the platform's data side.
#include "orvaBoolProperty.h"
#include "orvaColorProperty.h"
#include "orvaDoubleProperty.h"
#include "orvaFloatProperty.h"
#include "orvaIntProperty.h"
#include "orvaLookupTableProperty.h"
#include "orvaPropertyList.h"
#include "orvaStringProperty.h"

#endif
