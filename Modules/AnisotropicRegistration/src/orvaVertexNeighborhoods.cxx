/*
 * Collects the points around each vertex of a mesh, first along its edges and, where these give
 * too few, by distance. The cells are turned once into sorted neighbour lists, which a
 * breadth-first walk from each point then follows ring by ring. Points left with fewer than two
 * neighbours go to a kd-tree that is built at the first such point and reused.
 */
#include "orvaVertexNeighborhoods.h"

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkKdTreePointLocator.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <algorithm>

namespace orva::aicp
{

namespace
{

using Adjacency = std::vector<std::vector<vtkIdType>>;

// Enters the edge at both ends. A cell that repeats a point would otherwise make that point its
// own neighbour.
void AddEdge(Adjacency & adjacency, vtkIdType a, vtkIdType b)
{
  if (a != b)
  {
    adjacency[a].push_back(b);
    adjacency[b].push_back(a);
  }
}

/** Calls edge(a, b) for each edge of each cell: consecutive points of lines and polygons (polygons
 *  closed), and the three edges of each triangle of a strip. */
template <typename EdgeFunction>
void ForEachEdge(vtkCellArray * cells, bool closed, bool strip, EdgeFunction edge)
{
  if (cells == nullptr)
  {
    return;
  }
  vtkIdType count = 0;
  const vtkIdType * ids = nullptr;
  for (cells->InitTraversal(); cells->GetNextCell(count, ids);)
  {
    for (vtkIdType k = 0; k + 1 < count; ++k)
    {
      edge(ids[k], ids[k + 1]);
      // A strip 0 1 2 3 gives 0-1, 0-2, 1-2, 1-3 and 2-3: the edges of triangles 0 1 2 and 1 2 3.
      if (strip && k + 2 < count)
      {
        edge(ids[k], ids[k + 2]);
      }
    }
    if (closed && count > 2)
    {
      edge(ids[count - 1], ids[0]);
    }
  }
}

Adjacency EdgeAdjacency(vtkPolyData * polyData)
{
  Adjacency adjacency(static_cast<std::size_t>(polyData->GetNumberOfPoints()));
  auto add = [&adjacency](vtkIdType a, vtkIdType b) { AddEdge(adjacency, a, b); };
  ForEachEdge(polyData->GetLines(), false, false, add);
  ForEachEdge(polyData->GetPolys(), true, false, add);
  ForEachEdge(polyData->GetStrips(), false, true, add);
  for (auto & neighbors : adjacency)
  {
    // An edge shared by two triangles was entered twice; sorting brings the copies together for
    // unique.
    std::sort(neighbors.begin(), neighbors.end());
    neighbors.erase(std::unique(neighbors.begin(), neighbors.end()), neighbors.end());
  }
  return adjacency;
}

} // namespace

std::vector<std::vector<vtkIdType>> VertexNeighborhoods(vtkPolyData * polyData, unsigned int rings, unsigned int nearest)
{
  const Adjacency adjacency = EdgeAdjacency(polyData);
  const vtkIdType pointCount = polyData->GetNumberOfPoints();
  std::vector<std::vector<vtkIdType>> neighborhoods(static_cast<std::size_t>(pointCount));

  // Breadth-first over the edges; `visitedBy[k] == i` marks k as reached from i.
  std::vector<vtkIdType> visitedBy(static_cast<std::size_t>(pointCount), -1);
  std::vector<vtkIdType> front;
  std::vector<vtkIdType> next;
  vtkSmartPointer<vtkKdTreePointLocator> locator;
  vtkNew<vtkIdList> closest;
  for (vtkIdType i = 0; i < pointCount; ++i)
  {
    std::vector<vtkIdType> & neighborhood = neighborhoods[i];
    // Marking the start point keeps it out of its own neighbourhood.
    visitedBy[i] = i;
    front.assign(1, i);
    for (unsigned int ring = 0; ring < rings && !front.empty(); ++ring)
    {
      next.clear();
      for (vtkIdType v : front)
      {
        for (vtkIdType k : adjacency[v])
        {
          if (visitedBy[k] != i)
          {
            visitedBy[k] = i;
            next.push_back(k);
            neighborhood.push_back(k);
          }
        }
      }
      front.swap(next);
    }
    if (neighborhood.size() >= 2)
    {
      continue;
    }
    if (!locator)
    {
      locator = vtkSmartPointer<vtkKdTreePointLocator>::New();
      locator->SetDataSet(polyData);
      locator->BuildLocator();
    }
    double p[3];
    polyData->GetPoint(i, p);
    // One more than needed, because the search also returns the point itself. With nearest = 8 and
    // 5 points it asks for 5 and keeps 4.
    const vtkIdType wanted = std::min<vtkIdType>(static_cast<vtkIdType>(nearest) + 1, pointCount);
    locator->FindClosestNPoints(static_cast<int>(wanted), p, closest);
    neighborhood.clear();
    // The point is recognised by its id, not by coming first: a coincident point may precede it or
    // take its place, and the size limit then drops the surplus.
    for (vtkIdType k = 0; k < closest->GetNumberOfIds() && neighborhood.size() < nearest; ++k)
    {
      if (closest->GetId(k) != i)
      {
        neighborhood.push_back(closest->GetId(k));
      }
    }
  }
  return neighborhoods;
}

} // namespace orva::aicp
