#ifndef ShapeFitterDeformation_h
#define ShapeFitterDeformation_h

#include "ShapeFitterInputs.h"
#include "ShapeFitterOutputNames.h"
#include "ShapeFitterRun.h"

#include <memory>
#include <string>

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
 *  filter says so). Returns false with `message` when the deformation fails or the model cannot
 *  be written; then no model file is written. */
bool DeformTemplate(MaskImageType * mask, std::unique_ptr<tolv::CMSGNode> node, const RunArguments & arguments,
                    const OutputNames & names, std::string & message);

} // namespace shapefitter

#endif
