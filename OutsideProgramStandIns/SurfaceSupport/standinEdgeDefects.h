#ifndef standinEdgeDefects_h
#define standinEdgeDefects_h

#include <cstddef>

class vtkPolyData;

namespace standin
{

/** How far a polygon surface is from a closed, consistently wound two-manifold: edges used by one
 *  polygon only (boundary), edges used by more than two (non-manifold), and edges whose two
 *  polygons run through them in the same direction (one of the two is wound the other way round). */
struct EdgeDefects
{
  std::size_t boundaryEdges = 0;
  std::size_t nonManifoldEdges = 0;
  std::size_t misorientedEdges = 0;

  bool Closed() const { return boundaryEdges == 0 && nonManifoldEdges == 0; }
  bool ClosedAndConsistent() const { return Closed() && misorientedEdges == 0; }
};

/** Counts the edge defects of the polygons of a surface. */
EdgeDefects CountEdgeDefects(vtkPolyData * surface);

} // namespace standin

#endif
