/*
 * Turns a closed surface into a tetrahedral grid with one point array and one cell array for
 * colouring. The surface is triangulated, reduced if it has too many points, and filled by
 * Delaunay tetrahedra, of which those centred inside it are kept. The arrays are computed last,
 * from the finished grid. A femur read from disk and a generated ball both go through this same
 * path.
 */
#include "tarvicGridFixture.h"

#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkCellData.h>
#include <vtkDelaunay3D.h>
#include <vtkDoubleArray.h>
#include <vtkIdList.h>
#include <vtkImplicitPolyDataDistance.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkQuadricDecimation.h>
#include <vtkTriangleFilter.h>
#include <vtkUnstructuredGrid.h>

#include <cmath>
#include <filesystem>

namespace tarvic::testing
{
namespace
{

// Distances are measured from the middle of the bounding box, not from the mean of the points, so
// uneven point density does not shift the centre.
void AddScalars(vtkUnstructuredGrid * grid)
{
  double bounds[6];
  grid->GetBounds(bounds);
  const double centre[3] = { (bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2 };

  auto distance = vtkSmartPointer<vtkDoubleArray>::New();
  distance->SetName("Distance");
  distance->SetNumberOfTuples(grid->GetNumberOfPoints());
  for (vtkIdType i = 0; i < grid->GetNumberOfPoints(); ++i)
  {
    double p[3];
    grid->GetPoint(i, p);
    distance->SetValue(i, std::sqrt((p[0] - centre[0]) * (p[0] - centre[0]) + (p[1] - centre[1]) * (p[1] - centre[1]) +
                                    (p[2] - centre[2]) * (p[2] - centre[2])));
  }
  grid->GetPointData()->SetScalars(distance);

  auto height = vtkSmartPointer<vtkDoubleArray>::New();
  height->SetName("Height");
  height->SetNumberOfTuples(grid->GetNumberOfCells());
  for (vtkIdType c = 0; c < grid->GetNumberOfCells(); ++c)
  {
    vtkIdType count = 0;
    const vtkIdType * ids = nullptr;
    grid->GetCellPoints(c, count, ids);
    double z = 0.0;
    for (vtkIdType k = 0; k < count; ++k)
    {
      z += grid->GetPoint(ids[k])[2];
    }
    // The mean z of the cell's points; a cell without points gets 0 instead of a division by zero.
    height->SetValue(c, count > 0 ? z / static_cast<double>(count) : 0.0);
  }
  grid->GetCellData()->SetScalars(height);
}

} // namespace

vtkSmartPointer<vtkUnstructuredGrid> TetrahedraliseSurface(vtkPolyData * surface, int points)
{
  auto triangles = vtkSmartPointer<vtkTriangleFilter>::New();
  triangles->SetInputData(surface);
  triangles->Update();
  vtkSmartPointer<vtkPolyData> reduced = triangles->GetOutput();
  // The reduction is the fraction to remove: 6000 points with a target of 1500 give 0.75. It
  // counts triangles, but a closed mesh has about two per vertex, so the vertices shrink in about
  // the same proportion. At or below the target the fraction would be zero or negative, so the
  // step is skipped.
  if (reduced->GetNumberOfPoints() > points)
  {
    auto decimation = vtkSmartPointer<vtkQuadricDecimation>::New();
    decimation->SetInputData(reduced);
    decimation->SetTargetReduction(1.0 - static_cast<double>(points) / static_cast<double>(reduced->GetNumberOfPoints()));
    decimation->Update();
    reduced = decimation->GetOutput();
  }
  auto delaunay = vtkSmartPointer<vtkDelaunay3D>::New();
  delaunay->SetInputData(reduced);
  delaunay->Update();
  vtkUnstructuredGrid * hull = delaunay->GetOutput();

  // The Delaunay tetrahedra fill the convex hull: keep those whose centre lies inside the surface.
  auto inside = vtkSmartPointer<vtkImplicitPolyDataDistance>::New();
  // The test uses the reduced surface, whose points the tetrahedra join, so both describe the same
  // shape.
  inside->SetInput(reduced);
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  // Sharing the hull's points keeps its point ids valid, so kept cells are inserted without
  // renumbering. Points used by no kept cell stay in the grid.
  grid->SetPoints(hull->GetPoints());
  grid->Allocate(hull->GetNumberOfCells());
  for (vtkIdType c = 0; c < hull->GetNumberOfCells(); ++c)
  {
    auto ids = vtkSmartPointer<vtkIdList>::New();
    hull->GetCellPoints(c, ids);
    double centre[3] = { 0, 0, 0 };
    for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k)
    {
      const double * p = hull->GetPoint(ids->GetId(k));
      for (int a = 0; a < 3; ++a)
      {
        centre[a] += p[a] / static_cast<double>(ids->GetNumberOfIds());
      }
    }
    // The signed distance is negative inside, which relies on the surface's triangles facing
    // outwards; a cell centred exactly on the surface is dropped.
    if (inside->EvaluateFunction(centre) < 0.0)
    {
      grid->InsertNextCell(hull->GetCellType(c), ids);
    }
  }
  AddScalars(grid);
  return grid;
}

vtkSmartPointer<vtkUnstructuredGrid> FemurTetrahedra(int points)
{
  const std::filesystem::path femur = SharedDataDir() / "statismo" / "femur_meshes" / "VSD001_femur.vtk";
  if (!std::filesystem::exists(femur))
  {
    return nullptr;
  }
  return TetrahedraliseSurface(ReadMesh(femur), points);
}

vtkSmartPointer<vtkUnstructuredGrid> TetrahedralBall()
{
  // The centre joins the sphere's points, so that the tetrahedra are not all flat slivers.
  vtkSmartPointer<vtkPolyData> sphere = MakeIcosphere(2, 10.0);
  // No triangle uses this point, but the Delaunay step takes every input point. The limit of 1000
  // is above the 163 points here, so decimation, which works on triangles, does not run and the
  // centre is kept.
  sphere->GetPoints()->InsertNextPoint(0.0, 0.0, 0.0);
  return TetrahedraliseSurface(sphere, 1000);
}

} // namespace tarvic::testing
