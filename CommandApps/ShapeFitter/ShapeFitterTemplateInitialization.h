#ifndef ShapeFitterTemplateInitialization_h
#define ShapeFitterTemplateInitialization_h

#include "ShapeFitterInputs.h"
#include "ShapeFitterLocalFrame.h"
#include "ShapeFitterOutputNames.h"

#include <vtkSmartPointer.h>

#include <string>

class vtkPolyData;

namespace tolv
{
class CMSGNode;
}

namespace shapefitter
{

/** The boundary surface of the voxels of `objectValue`, or null with `message`. */
vtkSmartPointer<vtkPolyData> ObjectSurface(const MaskImageType * mask, unsigned objectValue, std::string & message);

/** Brings the template node close to the object before the deformation. When `initialization` is
 *  above 0: writes `objectSurface` (ObjectSurface of the mask at the node's object value) and the
 *  template as read (ASCII legacy VTK), and moves every template vertex by the iterative-closest-point
 *  transform of the template onto the mask surface (1 rigid, 2 similarity, 3 affine, larger values
 *  the landmark transform's default mode). In every case writes the node's mesh as OBJ to
 *  names.initialized. The mask, the surface and the node are in `frame`; the files are written in
 *  the mask's own coordinates. Returns false with `message` when the transform gives positions that are not finite, or a
 * file cannot be written. */
bool InitializeTemplate(vtkPolyData * objectSurface, const MaskImageType * mask, tolv::CMSGNode & node,
                        const LocalFrame & frame, const OutputNames & names, int initialization, std::string & message);

} // namespace shapefitter

#endif
