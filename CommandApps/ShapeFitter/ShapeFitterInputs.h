#ifndef ShapeFitterInputs_h
#define ShapeFitterInputs_h

#include "tolvCMSGImageFactorDecision.h"
#include "tolvMeshType.h"
#include "tolvOneLine.h"

#include <string>

namespace tolv
{
class CMSGNode;
}

namespace shapefitter
{

using MaskImageType = tolv::MaskImageType;

using tolv::Quoted;

/** The mesh type code of a template file, by its extension in any case: ".obj" Wavefront OBJ,
 *  ".vtk" legacy VTK polydata, anything else STL. */
int TemplateTypeCode(const std::string & fileName);

/** Whether the template node holds a surface the fit can start from: it was read, it has
 *  triangles, its triangles are joined at shared vertices and every vertex belongs to one of
 *  them (otherwise its Laplacian is of no use), and they make a closed surface of a physical size
 *  that encloses a volume: no triangle degenerate or repeated, two triangles at every edge, wound
 *  consistently, a bounding box within tolv::SmallestSurfaceSize to tolv::LargestSurfaceSize
 *  (mm), not flat, and facing a way that can be told from the rounding of its volume (measured
 *  about its centroid). Otherwise fills `message`, naming the file and the problem. A template
 *  whose triangles face inward is turned to face outward, and the log says so. */
bool PrepareTemplate(tolv::CMSGNode & node, const std::string & fileName, std::string & message);

/** Reads a mask of any scalar pixel type in any format ITK reads into the mask type: the voxels
 *  that hold exactly `objectValue` (as the file stores them: 1.5 and 65537 are not 1) keep it, every
 *  other voxel becomes a value that is not the object's. Returns false and fills `message` (naming
 *  the file) when it cannot be read, is cut short, or is no 3-D image with at least two voxels
 *  along every axis. */
bool ReadImage(const std::string & fileName, unsigned short objectValue, MaskImageType::Pointer & image,
               std::string & message);

/** Whether some voxel of the mask holds `value`. */
bool HasObjectVoxel(const MaskImageType * mask, unsigned short value);

/** Whether every point of the mesh has finite coordinates. */
bool AllPointsFinite(const tolv::MeshType * mesh);

} // namespace shapefitter

#endif
