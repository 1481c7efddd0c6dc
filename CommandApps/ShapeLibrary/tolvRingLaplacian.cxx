/*
 * Collects and checks what BuildRingLaplacian needs, so that its row functions can index lists and
 * points by vertex id without further tests. GatherRingLaplacianInput runs once before the rows
 * are built, CheckRingEntry on each entry just before its weight is computed.
 */
#include "tolvRingLaplacian.h"

#include <itkMacro.h>

namespace tolv
{
namespace
{

bool IsVertex(int id, std::size_t n)
{
  return id >= 0 && static_cast<std::size_t>(id) < n;
}

} // namespace

RingLaplacianInput GatherRingLaplacianInput(const CMSGNode & node, const char * generatorName)
{
  const std::size_t n = node.GetNumberOfPoints();
  RingLaplacianInput input;
  input.lists.assign(n, nullptr);
  const auto ringMap = node.GetNeighborRingMap();
  if (ringMap)
  {
    for (const auto & ring : ringMap->CastToSTLConstContainer())
    {
      if (ring.first < n)
      {
        // Only the address is kept, so the node's rings must stay unchanged while the input is in
        // use.
        input.lists[ring.first] = &ring.second;
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i)
  {
    // An empty list passes: its row holds just a zero diagonal.
    if (!input.lists[i])
    {
      itkGenericExceptionMacro(<< generatorName << ": vertex " << i
                               << " has no neighbour rings; build the rings before the Laplacian");
    }
  }
  input.points.reserve(n);
  if (n > 0)
  {
    for (const auto & point : node.GetMesh()->GetPoints()->CastToSTLConstContainer())
    {
      input.points.emplace_back(point);
    }
  }
  return input;
}

void CheckRingEntry(const CMSGNode::NeighborRing & entry, std::size_t i, std::size_t n, const char * generatorName)
{
  // All three ids index the points afterwards, so an id that is negative or at least n must stop
  // here.
  if (!IsVertex(entry.neighbor, n) || !IsVertex(entry.firstSide, n) || !IsVertex(entry.secondSide, n))
  {
    itkGenericExceptionMacro(<< generatorName << ": the ring entry " << entry.neighbor << " of vertex " << i
                             << " has no side neighbours; build the rings with side neighbours");
  }
}

} // namespace tolv
