#ifndef tolvCNeighborRingBuilder_h
#define tolvCNeighborRingBuilder_h

#include <cstddef>
#include <functional>
#include <vector>

namespace tolv
{

/** The neighbourhood structure of a triangle mesh, built over its adjacency in time linear in the
 *  number of ring entries:
 *  - the mesh edges: every pair (a, b), (b, c), (c, a) of the triangles in cell order, each
 *    unordered pair once, in the orientation and order in which it is first met (its id is its
 *    position);
 *  - the ring entries of every vertex up to a ring level: the vertices at exactly k edges from it
 *    at level k, level by level, ascending ids within a level;
 *  - the ring pairs: every pair (i, j), i < j, at two or more edges, numbered after the mesh edges
 *    level by level, then by i, then by j.
 *  These are the pairs and entries that repeated adjacency products (A, A^2, ...) with a scan of
 *  each row in column order give, without forming the products. */
class CNeighborRingBuilder
{
public:
  using IdType = unsigned int;

  struct Edge
  {
    IdType first;
    IdType second;
  };

  struct RingEntry
  {
    IdType neighbor;
    int level;
  };

  /** `triangles` holds three point ids per triangle. Ids not below `numberOfPoints` still form
   *  mesh edges but take no part in the rings. */
  CNeighborRingBuilder(std::size_t numberOfPoints, const std::vector<IdType> & triangles);

  const std::vector<Edge> & GetMeshEdges() const { return m_MeshEdges; }

  /** Builds the ring entries of every vertex up to `ringLevel` (ring 1 at least) and numbers the
   *  ring pairs. Spreads the work over a few threads. */
  void BuildRings(int ringLevel);

  std::size_t GetNumberOfPoints() const { return m_NumberOfPoints; }

  /** Entries of vertex i: [RingBegin(i), RingEnd(i)). */
  const RingEntry * RingBegin(std::size_t i) const { return m_Entries.data() + m_RingOffsets[i]; }
  const RingEntry * RingEnd(std::size_t i) const { return m_Entries.data() + m_RingOffsets[i + 1]; }

  /** Mesh edges plus ring pairs. */
  std::size_t GetNumberOfPairs() const { return m_MeshEdges.size() + m_NumberOfRingPairs; }

  using PairVisitor = std::function<void(IdType first, IdType second, IdType id)>;

  /** Visits every pair (mesh edges and ring pairs) once, in the order of (first, second). */
  void ForEachPairInKeyOrder(const PairVisitor & visit) const;

private:
  std::size_t m_NumberOfPoints;
  std::vector<Edge> m_MeshEdges;
  std::vector<std::size_t> m_AdjacencyOffsets;
  std::vector<IdType> m_Adjacency;
  std::vector<std::size_t> m_FirstOffsets; // mesh edges by their first vertex, compressed rows
  std::vector<IdType> m_EdgesByFirst;      // edge ids
  std::vector<IdType> m_EdgesOutside;      // ids of the edges whose first id names no point, by key
  std::vector<std::size_t> m_RingOffsets;
  std::vector<RingEntry> m_Entries;
  /** Per ring level from 2 up, per vertex i: the id of its first ring pair (i, j > i) at that level. */
  std::vector<std::vector<IdType>> m_FirstRingPairIds;
  std::size_t m_NumberOfRingPairs = 0;
};

} // namespace tolv

#endif
