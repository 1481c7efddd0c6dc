#ifndef WarpMapperDeformitySurfaces_h
#define WarpMapperDeformitySurfaces_h

#include <vtkSmartPointer.h>

#include <string>
#include <vector>

class vtkPolyData;

namespace warpmapper
{

/** Sets the values as the surface's point scalars: one unnamed double array of one component. */
void AttachDeformity(vtkPolyData * surface, const std::vector<double> & values);

/** The surface passed through VTK's normals filter: point normals on, feature angle 40 degrees,
 *  consistent polygon ordering, every other setting at VTK's defaults. */
vtkSmartPointer<vtkPolyData> WithPointNormals(vtkPolyData * surface);

/** Writes the surface as legacy VTK polydata text (4.2 layout) under a temporary name and renames
 *  it when complete. Returns false, leaving an earlier file as it was and `reason` naming the file,
 *  when it cannot be written. */
bool WriteDeformitySurface(vtkPolyData * surface, const std::string & path, std::string & reason);

} // namespace warpmapper

#endif
