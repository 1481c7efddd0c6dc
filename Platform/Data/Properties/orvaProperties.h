#ifndef orvaProperties_h
#define orvaProperties_h

// Every property class of the platform's data side.
#include "orvaBoolProperty.h"
#include "orvaColorProperty.h"
#include "orvaDoubleProperty.h"
#include "orvaEnumerationProperty.h"
#include "orvaFloatProperty.h"
#include "orvaGridRepresentationProperty.h"
#include "orvaGridVolumeMapperProperty.h"
#include "orvaIntProperty.h"
#include "orvaLookupTableProperty.h"
#include "orvaPropertyList.h"
#include "orvaStringProperty.h"
#include "orvaVtkInterpolationProperty.h"
#include "orvaVtkRepresentationProperty.h"
#include "orvaVtkScalarModeProperty.h"

#endif
