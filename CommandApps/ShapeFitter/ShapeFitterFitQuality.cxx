#include "ShapeFitterFitQuality.h"
#include "ShapeFitterRun.h"

#include <vtkPolyData.h>
#include <vtkStaticCellLocator.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace shapefitter
{

double MeanDistanceToSurface(const tolv::MeshType * mesh, vtkPolyData * surface)
{
  const auto * points = mesh->GetPoints();
  if (!points || points->Size() == 0 || !surface || surface->GetNumberOfCells() == 0)
  {
    return std::numeric_limits<double>::infinity();
  }
  auto locator = vtkSmartPointer<vtkStaticCellLocator>::New();
  locator->SetDataSet(surface);
  locator->BuildLocator();
  double sum = 0.0;
  for (auto it = points->Begin(); it != points->End(); ++it)
  {
    const auto & p = it.Value();
    double x[3] = { p[0], p[1], p[2] };
    double closest[3];
    vtkIdType cell = -1;
    int subId = 0;
    double squared = 0.0;
    locator->FindClosestPoint(x, closest, cell, subId, squared);
    sum += std::sqrt(squared);
  }
  return sum / static_cast<double>(points->Size());
}

double LargestMeanDistance(const MaskImageType * mask)
{
  const auto & spacing = mask->GetSpacing();
  return LargestMeanDistanceInVoxels * std::max({ spacing[0], spacing[1], spacing[2] });
}

bool CheckFitFindsObject(const tolv::MeshType * mesh, vtkPolyData * objectSurface, const MaskImageType * mask,
                         const std::string & maskName, std::string & message)
{
  const double distance = MeanDistanceToSurface(mesh, objectSurface);
  const double bound = LargestMeanDistance(mask);
  if (distance <= bound)
  {
    return true;
  }
  std::ostringstream text;
  text << "the fitted surface lies on average " << distance << " mm from the boundary of the object in the mask "
       << Quoted(maskName) << ", more than the " << bound << " mm (" << LargestMeanDistanceInVoxels
       << " voxels) a fit may end at: the fit did not find the object";
  message = text.str();
  return false;
}

} // namespace shapefitter
