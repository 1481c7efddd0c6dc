#ifndef ShapeTestMeshes_h
#define ShapeTestMeshes_h

#include "tolvCMSGNode.h"

#include <vtkSmartPointer.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

class vtkPolyData;

namespace shapetest
{

using Point3 = std::array<double, 3>;
using Polygon = std::vector<long long>;

/** A polydata of double-precision points and polygons. */
vtkSmartPointer<vtkPolyData> MakePolyData(const std::vector<Point3> & points, const std::vector<Polygon> & polygons);

/** Regular octahedron (6 vertices, 8 triangles), wound outward. */
vtkSmartPointer<vtkPolyData> MakeOctahedron();
/** Regular tetrahedron with vertices (1,1,1), (1,-1,-1), (-1,1,-1), (-1,-1,1), wound outward. */
vtkSmartPointer<vtkPolyData> MakeTetrahedron();
/** Unit square in the xy-plane: triangles (0,1,2) and (0,2,3), counter-clockwise seen from +z. */
vtkSmartPointer<vtkPolyData> MakeFlatSquare();

/** Writes the polydata as binary legacy VTK into `folder` and reads it into a new node. */
std::unique_ptr<tolv::CMSGNode> MakeNode(vtkPolyData * polyData, const std::filesystem::path & folder,
                                         const std::string & name = "mesh.vtk");

} // namespace shapetest

#endif
