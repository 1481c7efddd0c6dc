/*
 * Copies triangle surfaces between VTK polydata and ITK meshes, with one function for each
 * direction. Points keep their order, so the point ids of a cell are copied as they stand; they
 * are not compared with the number of points. On the way to the mesh, a first pass over strips and
 * polygons counts the triangles and a second adds them with consecutive cell ids, strips first.
 * Neither function accepts a null input.
 */
#include "tolvMeshConversion.h"

#include "tolvForEachCell.h"

#include <itkTriangleCell.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace tolv
{
namespace
{

using CellType = MeshType::CellType;
using TriangleCellType = itk::TriangleCell<CellType>;

void AddTriangle(MeshType * mesh, MeshType::CellIdentifier cellId, vtkIdType a, vtkIdType b, vtkIdType c)
{
  // The auto pointer owns the new cell until SetCell hands it over to the mesh, which deletes it
  // later, so nothing is deleted here.
  MeshType::CellAutoPointer cell;
  cell.TakeOwnership(new TriangleCellType);
  const MeshType::PointIdentifier ids[3] = { static_cast<MeshType::PointIdentifier>(a),
                                             static_cast<MeshType::PointIdentifier>(b),
                                             static_cast<MeshType::PointIdentifier>(c) };
  cell->SetPointIds(ids);
  mesh->SetCell(cellId, cell);
}

} // namespace

MeshType::Pointer PolyDataToMesh(vtkPolyData * polyData)
{
  auto mesh = MeshType::New();
  const vtkIdType numberOfPoints = polyData->GetNumberOfPoints();
  auto & points = mesh->GetPoints()->CastToSTLContainer();
  points.resize(static_cast<std::size_t>(numberOfPoints));
  for (vtkIdType i = 0; i < numberOfPoints; ++i)
  {
    double p[3];
    polyData->GetPoint(i, p);
    points[static_cast<std::size_t>(i)] = MeshType::PointType(p);
  }

  vtkCellArray * strips = polyData->GetStrips();
  vtkCellArray * polys = polyData->GetPolys();
  std::size_t numberOfTriangles = 0;
  ForEachCell(strips, [&](vtkIdType size, const vtkIdType *) {
    // A strip of n points holds n - 2 triangles, so 5 points give 3. Shorter strips count as 0,
    // because a negative difference would become a huge std::size_t.
    numberOfTriangles += size > 2 ? static_cast<std::size_t>(size - 2) : 0;
  });
  ForEachCell(polys, [&](vtkIdType size, const vtkIdType *) { numberOfTriangles += size == 3 ? 1 : 0; });
  if (numberOfTriangles > 0)
  {
    mesh->GetCells()->CastToSTLContainer().reserve(numberOfTriangles);
  }

  MeshType::CellIdentifier cellId = 0;
  ForEachCell(strips, [&](vtkIdType size, const vtkIdType * s) {
    // With five points the loop adds (s0, s1, s2), (s2, s1, s3) and (s2, s3, s4).
    for (vtkIdType j = 0; j + 2 < size; ++j)
    {
      // Every other triangle of a strip runs the other way round; swapping its first two points
      // gives all of them the strip's orientation.
      if (j % 2 == 0)
      {
        AddTriangle(mesh, cellId++, s[j], s[j + 1], s[j + 2]);
      }
      else
      {
        AddTriangle(mesh, cellId++, s[j + 1], s[j], s[j + 2]);
      }
    }
  });
  ForEachCell(polys, [&](vtkIdType size, const vtkIdType * p) {
    if (size == 3)
    {
      AddTriangle(mesh, cellId++, p[0], p[1], p[2]);
    }
  });
  return mesh;
}

void MeshToPolyData(const MeshType * mesh, vtkSmartPointer<vtkPolyData> & output)
{
  auto polyData = vtkSmartPointer<vtkPolyData>::New();
  auto points = vtkSmartPointer<vtkPoints>::New();
  const auto * meshPoints = mesh->GetPoints();
  if (meshPoints)
  {
    points->SetNumberOfPoints(static_cast<vtkIdType>(meshPoints->Size()));
    vtkIdType i = 0;
    for (auto it = meshPoints->Begin(); it != meshPoints->End(); ++it, ++i)
    {
      const auto & p = it.Value();
      points->SetPoint(i, p[0], p[1], p[2]);
    }
  }
  polyData->SetPoints(points);

  auto polys = vtkSmartPointer<vtkCellArray>::New();
  const auto * cells = mesh->GetCells();
  if (cells)
  {
    // The ids go through a vtkIdType vector because the mesh may store them in another integer
    // type; the vector is reused from cell to cell.
    std::vector<vtkIdType> ids;
    for (auto it = cells->Begin(); it != cells->End(); ++it)
    {
      const CellType * cell = it.Value();
      ids.assign(cell->PointIdsBegin(), cell->PointIdsEnd());
      polys->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
    }
  }
  polyData->SetPolys(polys);
  output = polyData;
}

} // namespace tolv
