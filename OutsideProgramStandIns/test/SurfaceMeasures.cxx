/*
 * Computes distance, volume and triangle shape figures for surfaces. Volume and shape are gathered
 * by a shared walk that hands the corner coordinates of each triangle to a callback and passes
 * over other polygons. Distance instead uses a cell locator built on the target surface.
 */
#include "SurfaceMeasures.h"

#include "standinTriangles.h"

#include <vtkCellLocator.h>
#include <vtkMath.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{

// The pointers given to `visit` refer to a local buffer that is refilled for each triangle, so a
// callback must not keep them.
void ForEachTriangle(vtkPolyData * surface,
                     const std::function<void(const double *, const double *, const double *)> & visit)
{
  for (const standin::Triangle & ids : standin::TrianglesOf(surface))
  {
    double p[3][3];
    for (int k = 0; k < 3; ++k)
      surface->GetPoint(ids[k], p[k]);
    visit(p[0], p[1], p[2]);
  }
}

} // namespace

double MeanDistanceToSurface(vtkPolyData * from, vtkPolyData * to)
{
  auto locator = vtkSmartPointer<vtkCellLocator>::New();
  locator->SetDataSet(to);
  locator->BuildLocator();
  double sum = 0;
  for (vtkIdType id = 0; id < from->GetNumberOfPoints(); ++id)
  {
    double point[3], closest[3], distance2;
    vtkIdType cell;
    int subId;
    from->GetPoint(id, point);
    // Finds the nearest point on a cell, not the nearest vertex, so a vertex in the middle of a
    // large triangle measures 0.
    locator->FindClosestPoint(point, closest, cell, subId, distance2);
    sum += std::sqrt(distance2);
  }
  // The divisor is at least 1, so a surface without points gives 0.
  return sum / static_cast<double>(std::max<vtkIdType>(1, from->GetNumberOfPoints()));
}

double SignedVolume(vtkPolyData * surface)
{
  double volume = 0;
  ForEachTriangle(surface, [&](const double * a, const double * b, const double * c) {
    double cross[3];
    vtkMath::Cross(b, c, cross);
    // Adds the signed volume of the tetrahedron between the origin and the triangle. Corners
    // (1,0,0), (0,1,0), (0,0,1) give 1/6, and swapping two of them gives -1/6. On a closed surface
    // the parts outside cancel, wherever the origin lies.
    volume += vtkMath::Dot(a, cross) / 6.0;
  });
  return volume;
}

TriangleQuality MeasureTriangles(vtkPolyData * surface)
{
  std::vector<double> areas;
  std::size_t small = 0;
  ForEachTriangle(surface, [&](const double * a, const double * b, const double * c) {
    const double * corners[3] = { a, b, c };
    double smallest = 180.0;
    // Takes the angle at each corner between the edges to the other two, and keeps the smallest.
    for (int k = 0; k < 3; ++k)
    {
      double u[3], v[3];
      for (int i = 0; i < 3; ++i)
      {
        u[i] = corners[(k + 1) % 3][i] - corners[k][i];
        v[i] = corners[(k + 2) % 3][i] - corners[k][i];
      }
      smallest = std::min(smallest, vtkMath::DegreesFromRadians(vtkMath::AngleBetweenVectors(u, v)));
    }
    small += smallest < 20.0;
    double u[3], v[3], cross[3];
    for (int i = 0; i < 3; ++i)
    {
      u[i] = b[i] - a[i];
      v[i] = c[i] - a[i];
    }
    vtkMath::Cross(u, v, cross);
    areas.push_back(0.5 * vtkMath::Norm(cross));
  });
  TriangleQuality quality;
  // Without triangles the default zeros are returned, which avoids dividing by a count of zero
  // below.
  if (areas.empty())
    return quality;
  double mean = 0;
  for (double area : areas)
    mean += area / areas.size();
  double variance = 0;
  for (double area : areas)
    variance += (area - mean) * (area - mean) / areas.size();
  quality.smallAngleFraction = static_cast<double>(small) / areas.size();
  quality.areaVariation = std::sqrt(variance) / mean;
  return quality;
}
