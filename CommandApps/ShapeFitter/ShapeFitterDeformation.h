#ifndef ShapeFitterDeformation_h
#define ShapeFitterDeformation_h

#include "ShapeFitterInputs.h"
#include "ShapeFitterLocalFrame.h"
#include "ShapeFitterOutputNames.h"
#include "ShapeFitterRun.h"

#include <memory>
#include <string>

class vtkPolyData;

namespace tolv
{
class CMSGNode;
}

namespace shapefitter
{

/** Deforms the (initialised) template node toward the object boundary of the mask by progressive
 *  Laplacian deformation, with the surface graph, the image decision along the vertex normals and
 *  the similarity deformation filter set up from the arguments, and writes the result as binary
 *  STL to names.model. A run that ends at the step limit keeps the surface as it stands (the
 *  filter says so). Returns false with `message` when the deformation fails, the surface it gives
 *  does not lie on the object (CheckFitFindsObject against `objectSurface`, the boundary of the
 *  object in `mask`) or the model cannot be written (in the mask's own coordinates: `frame` is
 *  the one the mask and the node are in); then no model file is written. */
bool DeformTemplate(MaskImageType * mask, vtkPolyData * objectSurface, std::unique_ptr<tolv::CMSGNode> node,
                    const LocalFrame & frame, const RunArguments & arguments, const OutputNames & names,
                    std::string & message);

} // namespace shapefitter

#endif
