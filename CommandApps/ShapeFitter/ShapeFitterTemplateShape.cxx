/*
 * Judges whether the triangles of a mesh form a closed, consistently oriented surface, keeping the
 * first example of each defect. One pass over the cells fills a map keyed by sorted corners and
 * another keyed by undirected edge. Edge defects are told only after that pass, when every
 * triangle has added its count. IsClosedSurface reads just the recorded results.
 */
#include "ShapeFitterTemplateShape.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace shapefitter
{

bool TemplateShape::IsClosedSurface() const
{
  // The triangle count keeps an empty mesh, which has no faulty edge, from passing. A lonely
  // vertex does not count against closure.
  return triangles > 0 && degenerateTriangle == None && duplicateTriangles[1] == None && nonManifoldEdge[0] == None &&
         openEdge[0] == None && inconsistentEdge[0] == None;
}

TemplateShape DescribeTemplateShape(const tolv::MeshType * mesh)
{
  TemplateShape shape;
  const auto * points = mesh->GetPoints();
  const auto * cells = mesh->GetCells();
  if (!points || !cells)
  {
    return shape;
  }
  std::vector<char> used(points->Size(), 0);
  // Per undirected edge: how many triangles run it, and the sum of their directions (+1 from the
  // lower vertex id to the higher, -1 the other way): 0 for two triangles that agree.
  std::map<std::pair<unsigned long, unsigned long>, std::pair<int, int>> edges;
  // Per set of three vertices: the first triangle made of them.
  std::map<std::array<unsigned long, 3>, std::size_t> faces;
  for (auto it = cells->Begin(); it != cells->End(); ++it)
  {
    const auto * cell = it.Value();
    if (cell->GetNumberOfPoints() != 3)
    {
      continue;
    }
    // Counts triangles only, so after a skipped cell this index is lower than the cell's position.
    const std::size_t triangle = shape.triangles++;
    const auto * ids = cell->GetPointIds();
    std::array<unsigned long, 3> corners = { ids[0], ids[1], ids[2] };
    std::sort(corners.begin(), corners.end());
    if (corners[0] == corners[1] || corners[1] == corners[2])
    {
      shape.degenerateTriangle = std::min(shape.degenerateTriangle, triangle);
    }
    // Sorted corners make a repeat count even when it winds the other way.
    const auto face = faces.emplace(corners, triangle);
    if (!face.second && shape.duplicateTriangles[1] == TemplateShape::None)
    {
      shape.duplicateTriangles = { face.first->second, triangle };
    }
    for (int k = 0; k < 3; ++k)
    {
      const unsigned long from = ids[k];
      const unsigned long to = ids[(k + 1) % 3];
      used[from] = 1;
      auto & edge = edges[{ std::min(from, to), std::max(from, to) }];
      ++edge.first;
      // Triangles 0,1,2 and 2,1,3 run edge 1-2 as +1 and -1, sum 0; with 1,2,3 as the second the
      // sum is 2.
      edge.second += from < to ? 1 : -1;
    }
  }
  for (std::size_t i = 0; i < used.size(); ++i)
  {
    if (!used[i])
    {
      shape.lonelyVertex = i;
      break;
    }
  }
  const auto note = [](TemplateShape::Edge & first, const std::pair<unsigned long, unsigned long> & edge) {
    if (first[0] == TemplateShape::None)
    {
      first = { edge.first, edge.second };
    }
  };
  // The map is ordered, so the first edge noted is the one with the lowest vertex ids.
  for (const auto & [vertices, use] : edges)
  {
    shape.sharedEdges = shape.sharedEdges || use.first >= 2;
    if (use.first > 2 && shape.nonManifoldEdge[0] == TemplateShape::None)
    {
      note(shape.nonManifoldEdge, vertices);
      shape.nonManifoldCount = static_cast<std::size_t>(use.first);
    }
    if (use.first == 1)
    {
      note(shape.openEdge, vertices);
    }
    if (use.first == 2 && use.second != 0)
    {
      note(shape.inconsistentEdge, vertices);
    }
  }
  shape.volume = tolv::MeasureSurfaceVolume(mesh);
  return shape;
}

} // namespace shapefitter
