/*
 * Builds small test surfaces from literal points and index lists, and turns a surface into a node
 * by way of a mesh file. The three shapes go through MakePolyData. MakeNode writes a polydata to
 * disk and constructs the node from the path, so the node holds what was read back from the file.
 */
#include "ShapeTestMeshes.h"

#include "tarvicMeshFixture.h"
#include "tolvMeshFiles.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace shapetest
{

vtkSmartPointer<vtkPolyData> MakePolyData(const std::vector<Point3> & points, const std::vector<Polygon> & polygons)
{
  auto vtkpoints = vtkSmartPointer<vtkPoints>::New();
  // vtkPoints stores single precision unless told otherwise, which would round a coordinate such
  // as 0.1.
  vtkpoints->SetDataTypeToDouble();
  for (const auto & p : points)
  {
    vtkpoints->InsertNextPoint(p.data());
  }
  auto cells = vtkSmartPointer<vtkCellArray>::New();
  for (const auto & polygon : polygons)
  {
    // The cell array takes vtkIdType, which need not be the same type as the long long of Polygon,
    // so the ids are converted in a copy.
    std::vector<vtkIdType> ids(polygon.begin(), polygon.end());
    cells->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
  }
  auto polyData = vtkSmartPointer<vtkPolyData>::New();
  polyData->SetPoints(vtkpoints);
  polyData->SetPolys(cells);
  return polyData;
}

vtkSmartPointer<vtkPolyData> MakeOctahedron()
{
  return MakePolyData(
    { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } },
    { { 0, 2, 4 }, { 2, 1, 4 }, { 1, 3, 4 }, { 3, 0, 4 }, { 2, 0, 5 }, { 1, 2, 5 }, { 3, 1, 5 }, { 0, 3, 5 } });
}

vtkSmartPointer<vtkPolyData> MakeTetrahedron()
{
  return MakePolyData({ { 1, 1, 1 }, { 1, -1, -1 }, { -1, 1, -1 }, { -1, -1, 1 } },
                      { { 0, 1, 2 }, { 0, 3, 1 }, { 0, 2, 3 }, { 1, 3, 2 } });
}

vtkSmartPointer<vtkPolyData> MakeFlatSquare()
{
  return MakePolyData({ { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } }, { { 0, 1, 2 }, { 0, 2, 3 } });
}

std::unique_ptr<tolv::CMSGNode> MakeNode(vtkPolyData * polyData, const std::filesystem::path & folder,
                                         const std::string & name)
{
  const auto path = folder / name;
  tarvic::testing::WriteMesh(polyData, path);
  return std::make_unique<tolv::CMSGNode>(path.string(), tolv::MeshFileLegacyVTK);
}

} // namespace shapetest
