#ifndef orvaVertexNeighborhoods_h
#define orvaVertexNeighborhoods_h

#include <vtkType.h>

#include <vector>

class vtkPolyData;

namespace orva::aicp
{

/** The neighbours of every point of a polydata: the points within `rings` edges of its polygons,
 *  triangle strips and lines (the point itself excluded). A point with fewer than two such
 *  neighbours gets its `nearest` nearest other points instead (fewer when the polydata has fewer). */
std::vector<std::vector<vtkIdType>> VertexNeighborhoods(vtkPolyData * polyData, unsigned int rings, unsigned int nearest);

} // namespace orva::aicp

#endif
