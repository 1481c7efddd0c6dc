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
  const double available = static_cast<double>(dense->GetNumberOfPoints());
  double keep = static_cast<double>(target) / available;
  vtkSmartPointer<vtkPolyData> result;
  for (int pass = 0; pass < 2; ++pass)
  {
    auto decimate = vtkSmartPointer<vtkQuadricDecimation>::New();
    decimate->SetInputData(dense);
    decimate->SetTargetReduction(std::min(1.0, std::max(0.0, 1.0 - keep)));
    decimate->VolumePreservationOn();
    auto clean = vtkSmartPointer<vtkCleanPolyData>::New();
    clean->SetInputConnection(decimate->GetOutputPort());
    clean->PointMergingOff();
    clean->Update();
    result = clean->GetOutput();
    const double reached = static_cast<double>(result->GetNumberOfPoints());
    if (std::abs(reached - target) <= 0.02 * target || reached <= 0)
    {
      break;
    }
    keep *= target / reached;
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
    FlipEdgesToDelaunay(result, 1);
    RelaxTangentially(result, reference, 1);
  }
  FlipEdgesToDelaunay(result, 10);

  auto orient = vtkSmartPointer<vtkPolyDataNormals>::New();
  orient->SetInputData(result);
  orient->SplittingOff();
  orient->ConsistencyOn();
  orient->AutoOrientNormalsOn();
  orient->ComputeCellNormalsOff();
  orient->ComputePointNormalsOn();
  orient->Update();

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
