#ifndef orvaShaderProperty_h
#define orvaShaderProperty_h

#include "orvaEnumerationProperty.h"

namespace orva
{

/** The shader a surface is drawn with ("shader"): "fixed" (0, the plain material: colour,
 *  lighting coefficients, interpolation) or one of the ShaderRepository's shaders, which take the
 *  material and add their own effect. "fixed" unless chosen otherwise. */
orvaDeclareEnumerationProperty(ShaderProperty);

} // namespace orva

#endif
