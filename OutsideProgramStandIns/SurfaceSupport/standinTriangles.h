#ifndef standinTriangles_h
#define standinTriangles_h

#include <vtkType.h>

#include <array>
#include <vector>

class vtkPolyData;

namespace standin
{

using Triangle = std::array<vtkIdType, 3>;

/** The triangles among the polygons of a surface, in cell order; `allTriangles` tells whether every
 *  polygon was one. */
std::vector<Triangle> TrianglesOf(vtkPolyData * surface, bool * allTriangles = nullptr);

} // namespace standin

#endif
