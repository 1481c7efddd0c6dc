#ifndef orvaTubeGraphCycles_h
#define orvaTubeGraphCycles_h

// Finding the tube that closes a cycle, for the ".tgx" reader (a file of kind "tree" holds none)
// and its writer (which names the kind).
#include "orvaTubeGraph.h"

#include <map>

namespace orva::tgx
{

/** Which vertices the tubes added so far join (disjoint sets), to tell the tube that closes a
 *  cycle. */
class JoinedVertices
{
public:
  using VertexId = TubeGraph::VertexDescriptorType;

  /** Joins the two vertices; false when they were joined already, so that a tube between them
   *  closes a cycle. */
  bool Join(VertexId a, VertexId b)
  {
    const VertexId ra = Find(a);
    const VertexId rb = Find(b);
    if (ra == rb)
    {
      return false;
    }
    m_Parent[ra] = rb;
    return true;
  }

private:
  VertexId Find(VertexId v)
  {
    VertexId root = v;
    for (auto it = m_Parent.find(root); it != m_Parent.end() && it->second != root; it = m_Parent.find(root))
    {
      root = it->second;
    }
    while (v != root) // every vertex on the way now points at the root
    {
      const VertexId next = m_Parent[v];
      m_Parent[v] = root;
      v = next;
    }
    return root;
  }

  std::map<VertexId, VertexId> m_Parent;
};

/** Whether a cycle runs through the graph's tubes (a graph without one is a tree, or several). */
inline bool HasCycle(const TubeGraph & graph)
{
  JoinedVertices joined;
  for (const TubeGraph::TubeDescriptorType & tube : graph.GetEdgeIds())
  {
    if (!joined.Join(tube.first, tube.second))
    {
      return true;
    }
  }
  return false;
}

} // namespace orva::tgx

#endif
