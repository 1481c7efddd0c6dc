/*
 * Resamples a surface to a wanted number of vertices by making it denser, decimating it and then
 * evening out the triangles. Remesh drives the work: PrepareInput yields a reference surface that
 * stays unchanged, Decimate thins a subdivided copy, and the relaxation pulls the thinned vertices
 * back onto the reference. Edge defects are counted on the way in and again on the final surface,
 * and what cannot be accepted is thrown as an error.
 */
#include "standinSurfaceRemesher.h"

#include "standinDelaunayFlips.h"
#include "standinEdgeDefects.h"
#include "standinTangentialRelaxation.h"

#include <vtkCellData.h>
#include <vtkCleanPolyData.h>
#include <vtkFillHolesFilter.h>
#include <vtkLinearSubdivisionFilter.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkQuadricDecimation.h>
#include <vtkTriangleFilter.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace standin
{
namespace
{

// Merging gives neighbouring triangles common point ids, which the edge counts and the subdivision
// rely on. With tolerance 0 only points with equal coordinates merge; points that are merely close
// stay apart.
vtkSmartPointer<vtkPolyData> CleanTriangles(vtkPolyData * surface)
{
  auto triangles = vtkSmartPointer<vtkTriangleFilter>::New();
  triangles->SetInputData(surface);
  triangles->PassVertsOff();
  triangles->PassLinesOff();
  auto clean = vtkSmartPointer<vtkCleanPolyData>::New();
  clean->SetInputConnection(triangles->GetOutputPort());
  clean->PointMergingOn();
  clean->SetTolerance(0.0);
  clean->ConvertLinesToPointsOff();
  clean->ConvertPolysToLinesOff();
  clean->ConvertStripsToPolysOff();
  clean->Update();
  vtkSmartPointer<vtkPolyData> result = clean->GetOutput();
  return result;
}

std::string DefectText(const EdgeDefects & defects)
{
  return std::to_string(defects.boundaryEdges) + " boundary edges, " + std::to_string(defects.nonManifoldEdges) +
         " non-manifold edges, " + std::to_string(defects.misorientedEdges) + " edges between oppositely wound triangles";
}

} // namespace

// Edges with more than two polygons are refused before any hole is filled. Inconsistent winding
// passes here, because Remesh winds the triangles anew at the end.
vtkSmartPointer<vtkPolyData> SurfaceRemesher::PrepareInput(vtkPolyData * input) const
{
  vtkSmartPointer<vtkPolyData> surface = CleanTriangles(input);
  if (surface->GetNumberOfPolys() == 0)
  {
    throw std::runtime_error("the input holds no polygons");
  }
  const EdgeDefects defects = CountEdgeDefects(surface);
  if (defects.nonManifoldEdges > 0)
  {
    throw std::runtime_error("the input surface is not a manifold (" + DefectText(defects) + ")");
  }
  if (defects.boundaryEdges > 0)
  {
    auto fill = vtkSmartPointer<vtkFillHolesFilter>::New();
    fill->SetInputData(surface);
    // With the largest double as the limit, no hole counts as too big to fill.
    fill->SetHoleSize(std::numeric_limits<double>::max());
    fill->Update();
    surface = CleanTriangles(fill->GetOutput());
    if (m_Progress)
    {
      *m_Progress << "The input surface is open (" << defects.boundaryEdges << " boundary edges): its holes were closed.\n";
    }
  }
  return surface;
}

vtkSmartPointer<vtkPolyData> SurfaceRemesher::Decimate(vtkPolyData * dense, vtkIdType target) const
{
  // On a closed triangle surface every edge collapse takes one vertex and two triangles, and the
  // Euler characteristic V - E + F = V - F / 2 stays: a surface of `target` vertices has
  // 2 (target - characteristic) triangles. The decimation stops at the first collapse that reaches
  // its reduction, so a reduction one triangle short of the count stops at it exactly.
  const vtkIdType triangles = dense->GetNumberOfPolys();
  // For example, 10002 vertices and 20000 triangles give 10002 - 10000 = 2, the value of a
  // sphere-like surface.
  const vtkIdType characteristic = dense->GetNumberOfPoints() - triangles / 2;
  vtkIdType aim = target;
  vtkSmartPointer<vtkPolyData> result;
  for (int pass = 0; pass < 3; ++pass)
  {
    // With those 20000 triangles and an aim of 1000 vertices, 1996 triangles are wanted and keep
    // is 1997 / 20000. The reduction of 0.90015 is not met at 1998 triangles (0.9001) but is at
    // 1996 (0.9002).
    const double keep = static_cast<double>(2 * (aim - characteristic) + 1) / static_cast<double>(triangles);
    auto decimate = vtkSmartPointer<vtkQuadricDecimation>::New();
    decimate->SetInputData(dense);
    decimate->SetTargetReduction(std::min(1.0, std::max(0.0, 1.0 - keep)));
    decimate->VolumePreservationOn();
    auto clean = vtkSmartPointer<vtkCleanPolyData>::New();
    clean->SetInputConnection(decimate->GetOutputPort());
    // Cleaning drops points that no triangle uses, so that the count below is of real vertices.
    // Merging stays off so that separate vertices which happen to coincide are not welded
    // together.
    clean->PointMergingOff();
    clean->Update();
    vtkSmartPointer<vtkPolyData> reached = clean->GetOutput();
    const vtkIdType count = reached->GetNumberOfPoints();
    if (!result || std::abs(count - target) < std::abs(result->GetNumberOfPoints() - target))
    {
      result = reached;
    }
    // Collapses the decimation refused, or that left a vertex of no triangle, miss the count:
    // aim past it by as much.
    if (count == target || count <= 0)
    {
      break;
    }
    // Each pass starts again from `dense`. With a target of 1000 and 1003 reached, the next aim is
    // 997; the result closest to the target is kept.
    aim += target - count;
  }
  return result;
}

vtkSmartPointer<vtkPolyData> SurfaceRemesher::Remesh(vtkPolyData * input) const
{
  if (!input || input->GetNumberOfPoints() == 0)
  {
    throw std::runtime_error("the input surface is empty");
  }
  vtkSmartPointer<vtkPolyData> reference = PrepareInput(input);
  // The default is the count after merging and hole filling, which can differ from that of the raw
  // input.
  const vtkIdType target = m_TargetVertices > 0 ? m_TargetVertices : reference->GetNumberOfPoints();
  if (target < 4)
  {
    throw std::runtime_error("a closed triangle surface needs at least 4 vertices, not " + std::to_string(target));
  }
  if (target > MaximumVertices)
  {
    throw std::runtime_error("at most " + std::to_string(MaximumVertices) + " vertices can be asked for, not " +
                             std::to_string(target));
  }

  vtkSmartPointer<vtkPolyData> dense = reference;
  // Each step adds one vertex per edge, roughly four times as many in all. For a target of 1000, a
  // sphere-like surface of 800 vertices has 2394 edges and grows to 3194, which is enough.
  while (dense->GetNumberOfPoints() < 3 * target)
  {
    auto subdivide = vtkSmartPointer<vtkLinearSubdivisionFilter>::New();
    subdivide->SetInputData(dense);
    subdivide->SetNumberOfSubdivisions(1);
    subdivide->Update();
    dense = CleanTriangles(subdivide->GetOutput());
  }

  vtkSmartPointer<vtkPolyData> result = Decimate(dense, target);
  for (int round = 0; round < m_RelaxationRounds; ++round)
  {
    // Moving vertices changes the angles, so each round flips once before it relaxes, and a longer
    // run of flips follows the last move.
    FlipEdgesToDelaunay(result, 1);
    RelaxTangentially(result, reference, 1);
  }
  FlipEdgesToDelaunay(result, 10);

  auto orient = vtkSmartPointer<vtkPolyDataNormals>::New();
  orient->SetInputData(result);
  // Splitting would duplicate points along sharp edges and so open the surface.
  orient->SplittingOff();
  orient->ConsistencyOn();
  orient->AutoOrientNormalsOn();
  orient->ComputeCellNormalsOff();
  orient->ComputePointNormalsOn();
  orient->Update();

  // Only points and triangles are taken over, which leaves the computed normals behind.
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  surface->SetPoints(orient->GetOutput()->GetPoints());
  surface->SetPolys(orient->GetOutput()->GetPolys());

  const EdgeDefects defects = CountEdgeDefects(surface);
  if (!defects.ClosedAndConsistent())
  {
    throw std::runtime_error("the resampled surface is not closed and consistently wound (" + DefectText(defects) + ")");
  }
  return surface;
}

} // namespace standin
