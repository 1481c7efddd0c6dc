#ifndef orvaGridRepresentationProperty_h
#define orvaGridRepresentationProperty_h

#include "orvaEnumerationProperty.h"

namespace orva
{

/** How an unstructured grid is drawn when it is not volume rendered ("grid representation"):
 *  "Points" (0), "Wireframe" (1) or "Surface" (2); "Surface" unless chosen otherwise. */
orvaDeclareEnumerationProperty(GridRepresentationProperty);

inline GridRepresentationProperty::GridRepresentationProperty()
{
  this->AddEnum("Points", 0);
  this->AddEnum("Wireframe", 1);
  this->AddEnum("Surface", 2);
  this->SetValue(2);
}

} // namespace orva

#endif
