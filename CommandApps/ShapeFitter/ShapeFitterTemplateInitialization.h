#ifndef ShapeFitterTemplateInitialization_h
#define ShapeFitterTemplateInitialization_h

#include "ShapeFitterInputs.h"
#include "ShapeFitterOutputNames.h"

#include <string>

namespace tolv
{
class CMSGNode;
}

namespace shapefitter
{

/** Brings the template node close to the object before the deformation. When `initialization` is
 *  above 0: extracts the mask's surface at the node's object value, writes it and the template as
 *  read (ASCII legacy VTK), and moves every template vertex by the iterative-closest-point
 *  transform of the template onto the mask surface (1 rigid, 2 similarity, 3 affine, larger values
 *  the landmark transform's default mode). In every case writes the node's mesh as OBJ to
 *  names.initialized. Returns false with `message` when the mask surface
 *  cannot be made, the transform gives positions that are not finite, or a file cannot be
 *  written. */
bool InitializeTemplate(const MaskImageType * mask, tolv::CMSGNode & node, const OutputNames & names, int initialization,
                        std::string & message);

} // namespace shapefitter

#endif
