#ifndef tolvMeshConversion_h
#define tolvMeshConversion_h

#include "tolvMeshType.h"

#include <vtkSmartPointer.h>

class vtkPolyData;

namespace tolv
{

/** A new triangle mesh from a polydata: every point, in order; then the triangles of every strip
 *  (with alternating winding, so that all keep the strip's orientation), then every polygon of
 *  exactly three points. Other polygons, vertices, lines and attribute data are not carried over. */
MeshType::Pointer PolyDataToMesh(vtkPolyData * polyData);

/** A new polydata from a mesh: every point in container order and one polygon
 *  per mesh cell with the cell's point ids in order. */
void MeshToPolyData(const MeshType * mesh, vtkSmartPointer<vtkPolyData> & output);

} // namespace tolv

#endif
