#include "tolvCNeighborRingBuilder.h"

#include "tolvParallelFor.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tolv
{
namespace
{

/** Offsets of a compressed row layout from per-row counts. */
std::vector<std::size_t> OffsetsFromCounts(const std::vector<std::size_t> & counts)
{
  std::vector<std::size_t> offsets(counts.size() + 1, 0);
  for (std::size_t i = 0; i < counts.size(); ++i)
  {
    offsets[i + 1] = offsets[i] + counts[i];
  }
  return offsets;
}

} // namespace

CNeighborRingBuilder::CNeighborRingBuilder(std::size_t numberOfPoints, const std::vector<IdType> & triangles)
  : m_NumberOfPoints(numberOfPoints)
{
  const std::size_t n = numberOfPoints;
  const std::size_t numberOfTriangles = triangles.size() / 3;

  // Each unordered pair {a, b} is looked up in the short list of its smaller id; pairs whose ids
  // both lie outside the points go through a set.
  std::vector<std::size_t> capacity(n, 0);
  for (std::size_t t = 0; t < numberOfTriangles; ++t)
  {
    for (int k = 0; k < 3; ++k)
    {
      const IdType low = std::min(triangles[3 * t + k], triangles[3 * t + (k + 1) % 3]);
      if (low < n)
      {
        ++capacity[low];
      }
    }
  }
  const std::vector<std::size_t> listOffsets = OffsetsFromCounts(capacity);
  std::vector<IdType> partners(listOffsets.back());
  std::vector<std::size_t> listSizes(n, 0);
  std::set<std::pair<IdType, IdType>> outsidePairs;

  m_MeshEdges.reserve(numberOfTriangles * 3 / 2 + 3);
  for (std::size_t t = 0; t < numberOfTriangles; ++t)
  {
    for (int k = 0; k < 3; ++k)
    {
      const IdType a = triangles[3 * t + k];
      const IdType b = triangles[3 * t + (k + 1) % 3];
      const IdType low = std::min(a, b);
      const IdType high = std::max(a, b);
      bool isNew = false;
      if (low < n)
      {
        IdType * begin = partners.data() + listOffsets[low];
        IdType * end = begin + listSizes[low];
        if (std::find(begin, end, high) == end)
        {
          *end = high;
          ++listSizes[low];
          isNew = true;
        }
      }
      else
      {
        isNew = outsidePairs.emplace(low, high).second;
      }
      if (isNew)
      {
        m_MeshEdges.push_back({ a, b });
      }
    }
  }

  // Symmetric adjacency of the points, without self pairs and outside ids.
  std::vector<std::size_t> degree(n, 0);
  for (const Edge & e : m_MeshEdges)
  {
    if (e.first != e.second && e.first < n && e.second < n)
    {
      ++degree[e.first];
      ++degree[e.second];
    }
  }
  m_AdjacencyOffsets = OffsetsFromCounts(degree);
  m_Adjacency.resize(m_AdjacencyOffsets.back());
  std::fill(degree.begin(), degree.end(), 0);
  for (const Edge & e : m_MeshEdges)
  {
    if (e.first != e.second && e.first < n && e.second < n)
    {
      m_Adjacency[m_AdjacencyOffsets[e.first] + degree[e.first]++] = e.second;
      m_Adjacency[m_AdjacencyOffsets[e.second] + degree[e.second]++] = e.first;
    }
  }

  // The mesh edges by their first vertex, for visits in key order.
  std::vector<std::size_t> byFirst(n, 0);
  for (std::size_t id = 0; id < m_MeshEdges.size(); ++id)
  {
    if (m_MeshEdges[id].first < n)
    {
      ++byFirst[m_MeshEdges[id].first];
    }
    else
    {
      m_EdgesOutside.push_back(static_cast<IdType>(id));
    }
  }
  m_FirstOffsets = OffsetsFromCounts(byFirst);
  m_EdgesByFirst.resize(m_FirstOffsets.back());
  std::fill(byFirst.begin(), byFirst.end(), 0);
  for (std::size_t id = 0; id < m_MeshEdges.size(); ++id)
  {
    const IdType first = m_MeshEdges[id].first;
    if (first < n)
    {
      m_EdgesByFirst[m_FirstOffsets[first] + byFirst[first]++] = static_cast<IdType>(id);
    }
  }
  std::sort(m_EdgesOutside.begin(), m_EdgesOutside.end(), [this](IdType x, IdType y) {
    return std::make_pair(m_MeshEdges[x].first, m_MeshEdges[x].second) <
           std::make_pair(m_MeshEdges[y].first, m_MeshEdges[y].second);
  });
}

namespace
{

/** Breadth-first search from one vertex up to a number of levels, over an adjacency in compressed
 *  rows. `seenBy[v] == vertex + 1` marks v as reached from this vertex. */
class RingSearch
{
public:
  RingSearch(const std::vector<std::size_t> & offsets, const std::vector<CNeighborRingBuilder::IdType> & adjacency,
             std::size_t numberOfPoints)
    : m_Offsets(offsets)
    , m_Adjacency(adjacency)
    , m_SeenBy(numberOfPoints, 0)
  {
  }

  /** Calls `found(level, sortedVertices)` once per level that reaches new vertices. */
  template <typename F>
  void Run(std::size_t vertex, int levels, F && found)
  {
    using IdType = CNeighborRingBuilder::IdType;
    const IdType mark = static_cast<IdType>(vertex + 1);
    m_SeenBy[vertex] = mark;
    m_Frontier.assign(1, static_cast<IdType>(vertex));
    for (int level = 1; level <= levels && !m_Frontier.empty(); ++level)
    {
      m_Next.clear();
      for (const IdType v : m_Frontier)
      {
        for (std::size_t a = m_Offsets[v]; a < m_Offsets[v + 1]; ++a)
        {
          const IdType w = m_Adjacency[a];
          if (m_SeenBy[w] != mark)
          {
            m_SeenBy[w] = mark;
            m_Next.push_back(w);
          }
        }
      }
      std::sort(m_Next.begin(), m_Next.end());
      found(level, m_Next);
      m_Frontier.swap(m_Next);
    }
  }

private:
  const std::vector<std::size_t> & m_Offsets;
  const std::vector<CNeighborRingBuilder::IdType> & m_Adjacency;
  std::vector<CNeighborRingBuilder::IdType> m_SeenBy;
  std::vector<CNeighborRingBuilder::IdType> m_Frontier;
  std::vector<CNeighborRingBuilder::IdType> m_Next;
};

} // namespace

void CNeighborRingBuilder::BuildRings(int ringLevel)
{
  const std::size_t n = m_NumberOfPoints;
  const int levels = std::max(ringLevel, 1);

  // First count the entries of every vertex, then fill them in at their offsets; the vertices are
  // shared out among threads, each with a search of its own.
  std::vector<std::size_t> counts(n, 0);
  ParallelFor(n, [&](std::size_t begin, std::size_t end) {
    RingSearch search(m_AdjacencyOffsets, m_Adjacency, n);
    for (std::size_t i = begin; i < end; ++i)
    {
      search.Run(i, levels, [&](int, const std::vector<IdType> & found) { counts[i] += found.size(); });
    }
  });
  m_RingOffsets = OffsetsFromCounts(counts);
  counts = std::vector<std::size_t>();

  m_Entries.clear();
  m_Entries.resize(m_RingOffsets.back());
  // Per level from 2 up, per vertex i: how many of its entries at that level exceed i.
  std::vector<std::vector<IdType>> upperCounts(static_cast<std::size_t>(levels - 1), std::vector<IdType>(n, 0));
  ParallelFor(n, [&](std::size_t begin, std::size_t end) {
    RingSearch search(m_AdjacencyOffsets, m_Adjacency, n);
    for (std::size_t i = begin; i < end; ++i)
    {
      RingEntry * out = m_Entries.data() + m_RingOffsets[i];
      search.Run(i, levels, [&](int level, const std::vector<IdType> & found) {
        for (const IdType w : found)
        {
          *out++ = { w, level };
        }
        if (level >= 2)
        {
          upperCounts[static_cast<std::size_t>(level - 2)][i] = static_cast<IdType>(
            found.end() - std::upper_bound(found.begin(), found.end(), static_cast<IdType>(i)));
        }
      });
    }
  });

  // Ring pairs are numbered level by level, then by their first vertex.
  IdType next = static_cast<IdType>(m_MeshEdges.size());
  m_FirstRingPairIds.assign(upperCounts.size(), std::vector<IdType>(n, 0));
  for (std::size_t k = 0; k < upperCounts.size(); ++k)
  {
    for (std::size_t i = 0; i < n; ++i)
    {
      m_FirstRingPairIds[k][i] = next;
      next += upperCounts[k][i];
    }
  }
  m_NumberOfRingPairs = next - m_MeshEdges.size();
}

void CNeighborRingBuilder::ForEachPairInKeyOrder(const PairVisitor & visit) const
{
  const std::size_t n = m_NumberOfPoints;
  const std::size_t ringLevels = m_FirstRingPairIds.size();
  std::vector<std::pair<IdType, IdType>> row; // (second, id)
  std::vector<IdType> rank(ringLevels);
  for (std::size_t i = 0; i < n; ++i)
  {
    row.clear();
    for (std::size_t k = m_FirstOffsets[i]; k < m_FirstOffsets[i + 1]; ++k)
    {
      row.emplace_back(m_MeshEdges[m_EdgesByFirst[k]].second, m_EdgesByFirst[k]);
    }
    if (!m_RingOffsets.empty())
    {
      std::fill(rank.begin(), rank.end(), 0);
      for (std::size_t e = m_RingOffsets[i]; e < m_RingOffsets[i + 1]; ++e)
      {
        const RingEntry & entry = m_Entries[e];
        if (entry.level >= 2 && entry.neighbor > i)
        {
          const std::size_t k = static_cast<std::size_t>(entry.level - 2);
          row.emplace_back(entry.neighbor, m_FirstRingPairIds[k][i] + rank[k]++);
        }
      }
    }
    std::sort(row.begin(), row.end());
    for (const auto & [second, id] : row)
    {
      visit(static_cast<IdType>(i), second, id);
    }
  }
  for (const IdType id : m_EdgesOutside)
  {
    visit(m_MeshEdges[id].first, m_MeshEdges[id].second, id);
  }
}

} // namespace tolv
