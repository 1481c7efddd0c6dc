#ifndef ShapeModelingDeformityColours_h
#define ShapeModelingDeformityColours_h

#include "orvaLookupTableProperty.h"

/** The colour map of deformity surfaces, for the node property "LookupTable": a built VTK lookup
 *  table whose hue runs from 0.667 (blue) at the lowest value to 0.0 (red) at the highest, every
 *  other setting at VTK's default. */
orva::LookupTableProperty::Pointer MakeDeformityLookupTableProperty();

#endif
