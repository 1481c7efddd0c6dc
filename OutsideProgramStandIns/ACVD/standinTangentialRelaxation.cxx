/*
 * Smooths the spacing of a surface's vertices in place while holding them to a reference surface.
 * Each round first sums areas, centres and normals over the triangles, then moves the vertices, so
 * that no vertex's sums depend on neighbours already moved in that round.
 */
#include "standinTangentialRelaxation.h"

#include "standinTriangles.h"

#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStaticCellLocator.h>

#include <array>
#include <vector>

namespace standin
{

void RelaxTangentially(vtkPolyData * surface, vtkPolyData * reference, int rounds, double step)
{
  // The locator is built once for all rounds, so the reference must not change meanwhile.
  auto locator = vtkSmartPointer<vtkStaticCellLocator>::New();
  locator->SetDataSet(reference);
  locator->BuildLocator();

  vtkPoints * points = surface->GetPoints();
  const vtkIdType count = points->GetNumberOfPoints();
  using Vector = std::array<double, 3>;
  std::vector<Vector> weightedCentres(count);
  std::vector<Vector> normals(count);
  std::vector<double> areas(count);

  for (int round = 0; round < rounds; ++round)
  {
    std::fill(weightedCentres.begin(), weightedCentres.end(), Vector{ 0, 0, 0 });
    std::fill(normals.begin(), normals.end(), Vector{ 0, 0, 0 });
    std::fill(areas.begin(), areas.end(), 0.0);

    for (const Triangle & ids : TrianglesOf(surface))
    {
      Vector p[3];
      for (int k = 0; k < 3; ++k)
        points->GetPoint(ids[k], p[k].data());
      Vector u, v, cross;
      for (int a = 0; a < 3; ++a)
      {
        u[a] = p[1][a] - p[0][a];
        v[a] = p[2][a] - p[0][a];
      }
      vtkMath::Cross(u.data(), v.data(), cross.data());
      const double area = 0.5 * vtkMath::Norm(cross.data());
      for (int k = 0; k < 3; ++k)
      {
        areas[ids[k]] += area;
        for (int a = 0; a < 3; ++a)
        {
          weightedCentres[ids[k]][a] += area * (p[0][a] + p[1][a] + p[2][a]) / 3.0;
          // The cross product is twice as long as the triangle's area, so larger triangles weigh
          // more in the vertex normal.
          normals[ids[k]][a] += cross[a];
        }
      }
    }

    for (vtkIdType id = 0; id < count; ++id)
    {
      // A vertex with no triangle area around it has no centre, and dividing by 0 would spoil its
      // position.
      if (areas[id] <= 0.0)
        continue;
      Vector position, move;
      points->GetPoint(id, position.data());
      for (int a = 0; a < 3; ++a)
        move[a] = weightedCentres[id][a] / areas[id] - position[a];
      vtkMath::Normalize(normals[id].data());
      // With a move of (1, 0, 2) and a normal of (0, 0, 1), `along` is 2 and (1, 0, 0) remains; a
      // step of 0.5 shifts the vertex by (0.5, 0, 0).
      const double along = vtkMath::Dot(move.data(), normals[id].data());
      for (int a = 0; a < 3; ++a)
        position[a] += step * (move[a] - along * normals[id][a]);
      Vector closest;
      vtkIdType cell;
      int subId;
      double distance2;
      locator->FindClosestPoint(position.data(), closest.data(), cell, subId, distance2);
      points->SetPoint(id, closest.data());
    }
  }
  // SetPoint does not mark the points as changed, so VTK has to be told here.
  points->Modified();
}

} // namespace standin
