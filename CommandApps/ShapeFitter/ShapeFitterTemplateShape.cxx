#include "ShapeFitterTemplateShape.h"

#include <map>
#include <utility>
#include <vector>

namespace shapefitter
{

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
  for (auto it = cells->Begin(); it != cells->End(); ++it)
  {
    const auto * cell = it.Value();
    if (cell->GetNumberOfPoints() != 3)
    {
      continue;
    }
    ++shape.triangles;
    const auto * ids = cell->GetPointIds();
    const auto & a = points->ElementAt(ids[0]);
    const auto & b = points->ElementAt(ids[1]);
    const auto & c = points->ElementAt(ids[2]);
    shape.signedVolume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                           a[2] * (b[0] * c[1] - b[1] * c[0])) /
                          6.0;
    for (int k = 0; k < 3; ++k)
    {
      const unsigned long from = ids[k];
      const unsigned long to = ids[(k + 1) % 3];
      used[from] = 1;
      auto & edge = edges[{ std::min(from, to), std::max(from, to) }];
      ++edge.first;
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
  shape.closed = !edges.empty();
  shape.consistent = true;
  for (const auto & [vertices, use] : edges)
  {
    shape.sharedEdges = shape.sharedEdges || use.first >= 2;
    shape.closed = shape.closed && use.first == 2;
    shape.consistent = shape.consistent && (use.first != 2 || use.second == 0);
  }
  return shape;
}

} // namespace shapefitter
