#ifndef orvaUndirectedGraph_h
#define orvaUndirectedGraph_h

#include "orvaBaseData.h"
#include "orvaException.h"

#include <boost/graph/adjacency_list.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace orva
{

/** An undirected graph as data of a node: vertices of type TVertex under 64-bit ids that stay
 *  the same for the life of the vertex (and are never given out again in this graph), and at most
 *  one edge of type TEdge between two distinct vertices. An edge is named by the pair of its
 *  vertex ids in either order; the graph reports each edge oriented as it was added.
 *
 *  The storage is a Boost adjacency list (vertices in a list, so removing one keeps every other
 *  vertex where it is). Every change marks the graph modified. */
template <typename TVertex, typename TEdge>
class UndirectedGraph : public BaseData
{
public:
  using Self = UndirectedGraph;
  using Superclass = BaseData;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  using VertexType = TVertex;
  using EdgeType = TEdge;
  using VertexDescriptorType = std::uint64_t;
  /** An edge by its two vertex ids. */
  using EdgeDescriptorType = std::pair<VertexDescriptorType, VertexDescriptorType>;

  /** The id no vertex has: what lookups answer when there is nothing to name. */
  static constexpr VertexDescriptorType ErrorId = std::numeric_limits<VertexDescriptorType>::max();

  itkTypeMacro(UndirectedGraph, BaseData);

  /** Adds a vertex under the next free id and returns the id. */
  VertexDescriptorType AddVertex(const VertexType & vertex)
  {
    const VertexDescriptorType id = m_NextId;
    this->AddVertexWithId(id, vertex);
    return id;
  }

  /** Adds a vertex under a chosen id (for example to keep the ids of another graph); throws
   *  orva::Exception when the id is taken or is ErrorId. */
  void AddVertexWithId(VertexDescriptorType id, const VertexType & vertex)
  {
    if (id == ErrorId || m_Vertices.count(id) != 0)
    {
      orvaThrow("The graph has a vertex " << id << " already, or the id is not usable");
    }
    m_Vertices[id] = boost::add_vertex(VertexBundle{ id, vertex }, m_Graph);
    m_NextId = std::max(m_NextId, id + 1);
    this->Modified();
  }

  /** Removes a vertex and its edges; returns whether there was one. */
  bool RemoveVertex(VertexDescriptorType id)
  {
    const auto it = m_Vertices.find(id);
    if (it == m_Vertices.end())
    {
      return false;
    }
    boost::clear_vertex(it->second, m_Graph);
    boost::remove_vertex(it->second, m_Graph);
    m_Vertices.erase(it);
    this->Modified();
    return true;
  }

  bool HasVertex(VertexDescriptorType id) const { return m_Vertices.count(id) != 0; }

  /** The vertex with this id; throws orva::Exception when there is none. */
  const VertexType & GetVertex(VertexDescriptorType id) const { return m_Graph[this->Descriptor(id)].vertex; }
  void SetVertex(VertexDescriptorType id, const VertexType & vertex)
  {
    m_Graph[this->Descriptor(id)].vertex = vertex;
    this->Modified();
  }

  /** Adds the edge between two existing, distinct vertices that have none yet; throws
   *  orva::Exception otherwise. Returns (from, to). */
  EdgeDescriptorType AddEdge(VertexDescriptorType from, VertexDescriptorType to, const EdgeType & edge)
  {
    if (from == to)
    {
      orvaThrow("An edge needs two distinct vertices, not " << from << " twice");
    }
    const BoostVertex u = this->Descriptor(from);
    const BoostVertex v = this->Descriptor(to);
    if (boost::edge(u, v, m_Graph).second)
    {
      orvaThrow("The graph has an edge [" << from << "," << to << "] already");
    }
    boost::add_edge(u, v, EdgeBundle{ from, edge }, m_Graph);
    this->Modified();
    return EdgeDescriptorType(from, to);
  }

  /** Removes the edge (either orientation); returns whether there was one. */
  bool RemoveEdge(const EdgeDescriptorType & edge)
  {
    BoostEdge e;
    if (!this->FindEdge(edge, e))
    {
      return false;
    }
    boost::remove_edge(e, m_Graph);
    this->Modified();
    return true;
  }

  bool HasEdge(const EdgeDescriptorType & edge) const
  {
    BoostEdge e;
    return this->FindEdge(edge, e);
  }

  /** The edge (either orientation); throws orva::Exception when there is none. */
  const EdgeType & GetEdge(const EdgeDescriptorType & edge) const { return m_Graph[this->EdgeOf(edge)].edge; }
  void SetEdge(const EdgeDescriptorType & edge, const EdgeType & value)
  {
    m_Graph[this->EdgeOf(edge)].edge = value;
    this->Modified();
  }
  /** The edge named in its stored orientation (as added); throws when there is none. */
  EdgeDescriptorType GetOrientedEdge(const EdgeDescriptorType & edge) const
  {
    const VertexDescriptorType from = m_Graph[this->EdgeOf(edge)].from;
    return from == edge.first ? edge : EdgeDescriptorType(edge.second, edge.first);
  }

  std::size_t GetNumberOfVertices() const { return m_Vertices.size(); }
  std::size_t GetNumberOfEdges() const { return boost::num_edges(m_Graph); }

  /** Every vertex id, ascending. */
  std::vector<VertexDescriptorType> GetVertexIds() const
  {
    std::vector<VertexDescriptorType> ids;
    ids.reserve(m_Vertices.size());
    for (const auto & entry : m_Vertices)
    {
      ids.push_back(entry.first);
    }
    return ids;
  }

  /** Every edge in the order added, each oriented as added. */
  std::vector<EdgeDescriptorType> GetEdgeIds() const
  {
    std::vector<EdgeDescriptorType> edges;
    edges.reserve(this->GetNumberOfEdges());
    const auto range = boost::edges(m_Graph);
    for (auto it = range.first; it != range.second; ++it)
    {
      edges.push_back(this->Oriented(*it));
    }
    return edges;
  }

  /** The ids of the vertices that share an edge with this one, in the order the edges were
   *  added; empty for an unknown id. */
  std::vector<VertexDescriptorType> GetAdjacentVertices(VertexDescriptorType id) const
  {
    std::vector<VertexDescriptorType> ids;
    const auto it = m_Vertices.find(id);
    if (it != m_Vertices.end())
    {
      const auto range = boost::adjacent_vertices(it->second, m_Graph);
      for (auto v = range.first; v != range.second; ++v)
      {
        ids.push_back(m_Graph[*v].id);
      }
    }
    return ids;
  }

  /** Number of edges at a vertex (0 for an unknown id). */
  std::size_t GetDegree(VertexDescriptorType id) const
  {
    const auto it = m_Vertices.find(id);
    return it == m_Vertices.end() ? 0 : boost::degree(it->second, m_Graph);
  }

  /** Removes every vertex and edge (ids already given out stay used). */
  void Clear()
  {
    m_Graph.clear();
    m_Vertices.clear();
    this->Modified();
  }

  bool IsEmptyTimeStep(unsigned int t) const override { return t != 0 || m_Vertices.empty(); }

protected:
  UndirectedGraph() = default;
  ~UndirectedGraph() override = default;

  /** Makes this graph a copy of `other`'s vertices and edges, ids and orientations kept. */
  void CopyGraph(const UndirectedGraph & other)
  {
    this->Clear();
    for (const auto & entry : other.m_Vertices)
    {
      this->AddVertexWithId(entry.first, other.m_Graph[entry.second].vertex);
    }
    for (const EdgeDescriptorType & edge : other.GetEdgeIds())
    {
      this->AddEdge(edge.first, edge.second, other.GetEdge(edge));
    }
    m_NextId = other.m_NextId;
  }

  void PrintSelf(std::ostream & os, itk::Indent indent) const override
  {
    Superclass::PrintSelf(os, indent);
    os << indent << "Vertices: " << this->GetNumberOfVertices() << std::endl;
    os << indent << "Edges: " << this->GetNumberOfEdges() << std::endl;
  }

private:
  struct VertexBundle
  {
    VertexDescriptorType id;
    VertexType vertex;
  };
  struct EdgeBundle
  {
    VertexDescriptorType from;
    EdgeType edge;
  };
  using BoostGraph = boost::adjacency_list<boost::vecS, boost::listS, boost::undirectedS, VertexBundle, EdgeBundle>;
  using BoostVertex = typename boost::graph_traits<BoostGraph>::vertex_descriptor;
  using BoostEdge = typename boost::graph_traits<BoostGraph>::edge_descriptor;

  BoostVertex Descriptor(VertexDescriptorType id) const
  {
    const auto it = m_Vertices.find(id);
    if (it == m_Vertices.end())
    {
      orvaThrow("The graph has no vertex " << id);
    }
    return it->second;
  }

  bool FindEdge(const EdgeDescriptorType & edge, BoostEdge & found) const
  {
    const auto u = m_Vertices.find(edge.first);
    const auto v = m_Vertices.find(edge.second);
    if (u == m_Vertices.end() || v == m_Vertices.end())
    {
      return false;
    }
    const auto result = boost::edge(u->second, v->second, m_Graph);
    found = result.first;
    return result.second;
  }

  BoostEdge EdgeOf(const EdgeDescriptorType & edge) const
  {
    BoostEdge e;
    if (!this->FindEdge(edge, e))
    {
      orvaThrow("The graph has no edge [" << edge.first << "," << edge.second << "]");
    }
    return e;
  }

  EdgeDescriptorType Oriented(const BoostEdge & e) const
  {
    const VertexDescriptorType a = m_Graph[boost::source(e, m_Graph)].id;
    const VertexDescriptorType b = m_Graph[boost::target(e, m_Graph)].id;
    return m_Graph[e].from == a ? EdgeDescriptorType(a, b) : EdgeDescriptorType(b, a);
  }

  BoostGraph m_Graph;
  std::map<VertexDescriptorType, BoostVertex> m_Vertices;
  VertexDescriptorType m_NextId = 0;
};

} // namespace orva

#endif
