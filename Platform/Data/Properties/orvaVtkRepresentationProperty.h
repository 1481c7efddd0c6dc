#ifndef orvaVtkRepresentationProperty_h
#define orvaVtkRepresentationProperty_h

#include "orvaEnumerationProperty.h"

namespace orva
{

/** How a surface is drawn ("material.representation"): "Points" (0), "Wireframe" (1) or
 *  "Surface" (2), the ids of VTK's representations; "Surface" unless chosen otherwise. */
orvaDeclareEnumerationProperty(VtkRepresentationProperty);

inline VtkRepresentationProperty::VtkRepresentationProperty()
{
  this->AddEnum("Points", 0);
  this->AddEnum("Wireframe", 1);
  this->AddEnum("Surface", 2);
  this->SetValue(2);
}

} // namespace orva

#endif
