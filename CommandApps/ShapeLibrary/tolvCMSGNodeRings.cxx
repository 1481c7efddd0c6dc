// Neighbour rings, edge map and vertex normals of a surface-graph node.
#include "tolvCMSGNode.h"

#include "tolvCNeighborRingBuilder.h"
#include "tolvCPointNeighborTable.h"
#include "tolvParallelFor.h"
#include "tolvUnitVector.h"

#include <itkCrossHelper.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <future>
#include <iostream>

namespace tolv
{
namespace
{

using IdType = CNeighborRingBuilder::IdType;
using VectorType = CMSGNode::VectorType;
using DoublePointType = CMSGNode::DoublePointType;

/** The first three point ids of every cell that has three, in cell order; reports ids that name
 *  no point of the mesh. */
std::vector<IdType> TrianglesOf(const MeshType * mesh, unsigned long numberOfPoints)
{
  std::vector<IdType> triangles;
  const auto * cells = mesh->GetCells();
  if (!cells)
  {
    return triangles;
  }
  // Room for three ids per cell, as if all were triangles. A cell of fewer points adds nothing,
  // and a larger one gives its first three: a quad 4, 5, 6, 7 adds 4, 5, 6.
  triangles.reserve(cells->Size() * 3);
  for (auto it = cells->Begin(); it != cells->End(); ++it)
  {
    const auto * cell = it.Value();
    if (cell->GetNumberOfPoints() < 3)
    {
      continue;
    }
    const auto * ids = cell->PointIdsBegin();
    for (int k = 0; k < 3; ++k)
    {
      if (ids[k] >= numberOfPoints)
      {
        std::cout << "Error for constructing edge map" << std::endl;
      }
      // The id goes in even after the message, because the builder reads the list in threes and a
      // gap would shift the triangles behind it. The builder makes mesh edges of such an id but
      // keeps it out of the rings.
      triangles.push_back(static_cast<IdType>(ids[k]));
    }
  }
  return triangles;
}

/** Fills a new edge map with every pair the builder holds, in key order. */
CMSGNode::EdgeMapType::Pointer MakeEdgeMap(const CNeighborRingBuilder & builder)
{
  auto edgeMap = CMSGNode::EdgeMapType::New();
  auto & pairs = edgeMap->CastToSTLContainer();
  builder.ForEachPairInKeyOrder([&pairs](IdType first, IdType second, IdType id) {
    // Keys arrive in ascending order, so the hint at the end makes each insertion constant time on
    // average instead of a search through the map.
    pairs.emplace_hint(pairs.end(), CMSGNode::EdgeType(first, second), id);
  });
  // Writing through the STL container bypasses the modified time, so it is raised by hand.
  edgeMap->Modified();
  return edgeMap;
}

/** The NormalMap elements by vertex id (null where the map has none). */
std::vector<CMSGNode::NormalMapElement *> ElementsByVertex(CMSGNode::NormalMapType * normalMap, unsigned long n)
{
  std::vector<CMSGNode::NormalMapElement *> byVertex(n, nullptr);
  for (auto & entry : normalMap->CastToSTLContainer())
  {
    if (entry.first < n)
    {
      // The pointer leads into a node of the map and stays valid until that element is erased, so
      // callers may write through it but must not remove elements meanwhile.
      byVertex[entry.first] = &entry.second;
    }
  }
  return byVertex;
}

} // namespace

// Adds an undirected edge unless either orientation is present, and numbers it with the running
// counter. On a new map, (3, 7) gets id 0 and a later (7, 3) changes nothing.
void CMSGNode::AddEdge(unsigned int a, unsigned int b)
{
  if (!m_EdgeMap)
  {
    m_EdgeMap = EdgeMapType::New();
    m_EdgeCounter = 0;
  }
  if (m_EdgeMap->IndexExists(EdgeType(a, b)) || m_EdgeMap->IndexExists(EdgeType(b, a)))
  {
    return;
  }
  m_EdgeMap->InsertElement(EdgeType(a, b), static_cast<unsigned int>(m_EdgeCounter));
  ++m_EdgeCounter;
}

// Builds the map of mesh edges alone: without a call of BuildRings the builder holds no ring
// pairs. The counter is set to the number of pairs, which is the next free id, so that AddEdge can
// go on from there.
void CMSGNode::BuildEdgeMap()
{
  if (!m_Mesh)
  {
    return;
  }
  const unsigned long n = GetNumberOfPoints();
  const CNeighborRingBuilder builder(n, TrianglesOf(m_Mesh, n));
  m_EdgeMap = MakeEdgeMap(builder);
  m_EdgeCounter = static_cast<int>(builder.GetNumberOfPairs());
}

// Replaces the edge map and the ring map together, both from one builder. Without a mesh the
// former maps stay as they are. With buildIndexMap, the lists also get their side neighbours and
// lose the entries for which none are found.
void CMSGNode::BuildNeighborRings(int ringLevel, bool buildIndexMap)
{
  if (!m_Mesh)
  {
    return;
  }
  // Whoever still holds the former maps keeps them; the node lets go of them first so that their
  // memory can serve the new ones.
  m_EdgeMap = nullptr;
  m_NeighborRingMap = nullptr;

  const unsigned long n = GetNumberOfPoints();
  {
    CNeighborRingBuilder builder(n, TrianglesOf(m_Mesh, n));
    builder.BuildRings(ringLevel);
    // The edge map, an ordered map that only one thread can fill, is filled on a thread of its own
    // while the ring lists and their side neighbours are made.
    auto edgeMap = std::async(std::launch::async, [&builder] { return MakeEdgeMap(builder); });
    m_EdgeCounter = static_cast<int>(builder.GetNumberOfPairs());

    m_NeighborRingMap = NeighborRingMapType::New();
    auto & rings = m_NeighborRingMap->CastToSTLContainer();
    std::vector<NeighborRingListType *> lists(n);
    for (unsigned long i = 0; i < n; ++i)
    {
      // The map elements are created here on one thread, since inserting into a map cannot be
      // shared. Their addresses stay valid as more are added, so the threads below can each fill
      // lists of their own vertices through the pointers.
      lists[i] = &rings.emplace_hint(rings.end(), i, NeighborRingListType())->second;
    }
    ParallelFor(n, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i)
      {
        NeighborRingListType & list = *lists[i];
        list.reserve(static_cast<std::size_t>(builder.RingEnd(i) - builder.RingBegin(i)));
        for (auto * entry = builder.RingBegin(i); entry != builder.RingEnd(i); ++entry)
        {
          // The two -1 values mean that no side neighbours are known yet; BuildNeighborIndexMap
          // fills them in.
          list.push_back({ static_cast<int>(entry->neighbor), entry->level, -1, -1 });
        }
      }
    });
    m_NeighborRingMap->Modified();
    if (buildIndexMap)
    {
      BuildNeighborIndexMap();
    }
    // Waits for the edge map and passes on an exception thrown while it was filled.
    m_EdgeMap = edgeMap.get();
  }
  m_NeighborRingLevel = ringLevel;
}

// Gives each vertex the columns of the non-zero entries in its matrix row as neighbours at
// ringLevel, and enters the pairs in the edge map. A neighbour listed already keeps its level, so
// lower levels have to be added before higher ones.
void CMSGNode::AddNeighborRing(const SparseMatrixType & ringMatrix, int ringLevel)
{
  const unsigned long n = GetNumberOfPoints();
  if (!m_NeighborRingMap)
  {
    m_NeighborRingMap = NeighborRingMapType::New();
  }
  // listedBy[j] == i + 1 when vertex i already lists j.
  std::vector<unsigned long> listedBy(n, 0);
  auto row = ringMatrix.begin1();
  for (unsigned long i = 0; i < n; ++i)
  {
    // Creates an empty list where the vertex has none, so that vertices with an empty row get an
    // element too.
    NeighborRingListType & list = m_NeighborRingMap->CreateElementAt(i);
    for (const NeighborRing & entry : list)
    {
      if (entry.neighbor >= 0 && static_cast<unsigned long>(entry.neighbor) < n)
      {
        listedBy[entry.neighbor] = i + 1;
      }
    }
    // The row iterator and i advance together, so the matrix is walked once. An iterator beyond i
    // means that it met nothing for row i.
    while (row != ringMatrix.end1() && row.index1() < i)
    {
      ++row;
    }
    if (row == ringMatrix.end1() || row.index1() != i)
    {
      continue;
    }
    // Only the stored entries of the row can be non-zero; they come in column order.
    for (auto column = row.begin(); column != row.end(); ++column)
    {
      const unsigned long j = column.index2();
      if (j >= n || j == i || *column == 0.0)
      {
        continue;
      }
      if (listedBy[j] != i + 1)
      {
        // The mark set next to this keeps the list free of duplicates.
        list.push_back({ static_cast<int>(j), ringLevel, -1, -1 });
        listedBy[j] = i + 1;
      }
      // Also called for neighbours that were listed before, as their edge may still be absent. In
      // a symmetric matrix, (i, j) and (j, i) both come here and AddEdge ignores the second.
      AddEdge(static_cast<unsigned int>(i), static_cast<unsigned int>(j));
    }
  }
}

// Finds for each ring entry g of a vertex i two side neighbours on the same ring, ordered by the
// vertex normal, and removes the entries that have none. Needs the mesh, the polydata and the
// normal map, with normals already computed if the order is to follow the surface. It does not
// touch the edge map, so BuildNeighborRings may run it while that is still being filled.
void CMSGNode::BuildNeighborIndexMap()
{
  const unsigned long n = GetNumberOfPoints();
  if (n == 0 || !m_NeighborRingMap)
  {
    return;
  }
  // The ring lists of vertices 0, 1, ... up to the first vertex that has none.
  std::vector<NeighborRingListType *> lists;
  lists.reserve(n);
  {
    auto & rings = m_NeighborRingMap->CastToSTLContainer();
    auto ring = rings.begin();
    for (unsigned long i = 0; i < n; ++i)
    {
      while (ring != rings.end() && ring->first < i)
      {
        ++ring;
      }
      if (ring == rings.end() || ring->first != i)
      {
        break;
      }
      lists.push_back(&ring->second);
    }
  }

  const CPointNeighborTable neighborTable(m_PolyData);
  // The polydata and the mesh may differ in their number of points; entries beyond the smaller
  // number are passed over below.
  const std::size_t tableSize = std::min<std::size_t>(neighborTable.GetNumberOfPoints(), n);
  std::vector<DoublePointType> points(n);
  {
    const auto & meshPoints = m_Mesh->GetPoints()->CastToSTLContainer();
    for (unsigned long i = 0; i < n; ++i)
    {
      points[i] = DoublePointType(meshPoints[i]);
    }
  }
  const std::vector<NormalMapElement *> normals = ElementsByVertex(m_NormalMap, n);

  ParallelFor(lists.size(), [&](std::size_t begin, std::size_t end) {
    // For the vertex i at hand: listed[t].by == i + 1 when i lists t, at level listed[t].level.
    struct Listed
    {
      IdType by;
      int level;
    };
    // Marking with i + 1 spares clearing the array between vertices: for i = 4 the mark is 5, and
    // whatever vertex 3 left, marked 4, no longer counts. Zero means never listed.
    std::vector<Listed> listed(n, Listed{ 0, 0 });
    std::vector<IdType> candidates;
    for (std::size_t i = begin; i < end; ++i)
    {
      NeighborRingListType & list = *lists[i];
      for (const NeighborRing & entry : list)
      {
        if (entry.neighbor >= 0 && static_cast<unsigned long>(entry.neighbor) < n)
        {
          listed[entry.neighbor] = Listed{ static_cast<IdType>(i + 1), entry.level };
        }
      }
      const DoublePointType & pi = points[i];
      // A vertex without a normal element gets the zero vector, which makes the orientation below
      // 0 and leaves the two sides in the order of their scores.
      const VectorType normal = normals[i] ? normals[i]->normal : VectorType(0.0);

      for (NeighborRing & entry : list)
      {
        // An entry skipped here or for lack of candidates keeps the sides it has; if they are
        // still -1 it is erased after the loop.
        if (entry.neighbor < 0 || static_cast<std::size_t>(entry.neighbor) >= tableSize)
        {
          continue;
        }
        const std::size_t g = static_cast<std::size_t>(entry.neighbor);
        // Candidates: the mesh neighbours of g on the same ring of i as g.
        candidates.clear();
        for (const long long * t = neighborTable.Begin(g); t != neighborTable.End(g); ++t)
        {
          if (*t >= 0 && static_cast<unsigned long>(*t) < n && static_cast<std::size_t>(*t) != i && listed[*t].by == i + 1 &&
              listed[*t].level == entry.level)
          {
            candidates.push_back(static_cast<IdType>(*t));
          }
        }
        if (candidates.size() < 2)
        {
          continue;
        }
        const DoublePointType & pg = points[g];
        const VectorType d = UnitVector(pg - pi);
        // The two candidates that lie most nearly beside g, seen from i.
        double lowest = 10000.0;
        // Both start values exceed any product of two unit vectors, so with at least two
        // candidates both places are filled.
        double secondLowest = 10000.0;
        IdType first = 0;
        IdType second = 0;
        for (const IdType c : candidates)
        {
          // The cosine between the directions from i to g and from c to g. With i at (0, 0) and g
          // at (1, 0), a candidate at (1, 1) scores 0 and one at (0.5, 0.5) about 0.71, so the
          // first is preferred. On equal scores the earlier candidate keeps the lowest place.
          const double score = d * UnitVector(pg - points[c]);
          if (score < lowest)
          {
            secondLowest = lowest;
            second = first;
            lowest = score;
            first = c;
          }
          else if (score < secondLowest)
          {
            secondLowest = score;
            second = c;
          }
        }
        const VectorType v = UnitVector(points[first] - points[second]);
        // The triple product (d x v) . normal tells on which side of d the first candidate lies.
        // With d = (1, 0, 0), normal (0, 0, 1) and candidates at (1, 1, 0) and (1, -1, 0), v is
        // (0, 1, 0) and the result is 1: firstSide is the counterclockwise one seen from the tip
        // of the normal. A negative value swaps them.
        const double orientation = (d[1] * v[2] - d[2] * v[1]) * normal[0] + (d[2] * v[0] - d[0] * v[2]) * normal[1] +
                                   (d[0] * v[1] - d[1] * v[0]) * normal[2];
        if (orientation < 0.0)
        {
          entry.firstSide = static_cast<int>(second);
          entry.secondSide = static_cast<int>(first);
        }
        else
        {
          entry.firstSide = static_cast<int>(first);
          entry.secondSide = static_cast<int>(second);
        }
      }
      // Removal waits until all entries of the list are done, so that the loop above does not run
      // over moved elements. The order of the remaining entries is kept.
      list.erase(std::remove_if(list.begin(), list.end(), [](const NeighborRing & entry) { return entry.firstSide == -1; }),
                 list.end());
    }
  });
  if (lists.size() < n)
  {
    // The vertices before the gap have been treated all the same; those from the gap on keep their
    // lists unchanged.
    std::cout << "error to build NeighborIndexMap" << std::endl;
  }
  m_NeighborRingMap->Modified();
}

// Averages the unit normals of the triangles around each vertex, so a small triangle weighs as
// much as a large one, then updates the agreement. The triangle counts are read, not computed, and
// must be set before.
void CMSGNode::ComputeVertexNormals()
{
  if (!m_Mesh || !m_NormalMap)
  {
    return;
  }
  const unsigned long n = GetNumberOfPoints();
  for (auto & entry : m_NormalMap->CastToSTLContainer())
  {
    entry.second.normal.Fill(0.0);
    entry.second.agreement = 0.0;
  }
  const std::vector<NormalMapElement *> normals = ElementsByVertex(m_NormalMap, n);
  const auto & points = m_Mesh->GetPoints()->CastToSTLContainer();
  const auto * cells = m_Mesh->GetCells();
  if (cells)
  {
    for (auto it = cells->Begin(); it != cells->End(); ++it)
    {
      const auto * cell = it.Value();
      if (cell->GetNumberOfPoints() < 3)
      {
        continue;
      }
      const auto * ids = cell->PointIdsBegin();
      // A triangle with one id outside the points is left out as a whole, since no face normal can
      // be formed from it.
      if (ids[0] >= n || ids[1] >= n || ids[2] >= n)
      {
        continue;
      }
      const DoublePointType a(points[ids[0]]);
      // The normal points to the side from which corners 0, 1, 2 run counterclockwise: (0, 0, 0),
      // (1, 0, 0), (0, 1, 0) give (0, 0, 1).
      const VectorType faceNormal = UnitVector(
        itk::CrossProduct(DoublePointType(points[ids[1]]) - a, DoublePointType(points[ids[2]]) - a));
      for (int k = 0; k < 3; ++k)
      {
        if (normals[ids[k]])
        {
          normals[ids[k]]->normal += faceNormal;
        }
      }
    }
  }
  for (auto & entry : m_NormalMap->CastToSTLContainer())
  {
    NormalMapElement & element = entry.second;
    // A count of zero would divide by zero; such an element keeps its plain sum.
    if (element.triangleCount != 0)
    {
      element.normal /= static_cast<double>(element.triangleCount);
      element.normal = UnitVector(element.normal);
    }
  }
  ComputeNormalAgreement();
}

// Sums, over the pairs of the edge map, the product of the two end normals at both ends, then
// divides by the vertex's triangle count. With mesh edges only, an inner vertex with six edges,
// six triangles and parallel unit normals gets 6 / 6 = 1; ring pairs in the map add to the sum as
// well. It starts from zero, so it can be repeated after the edge map changes.
void CMSGNode::ComputeNormalAgreement()
{
  if (!m_EdgeMap || !m_NormalMap)
  {
    return;
  }
  const unsigned long n = GetNumberOfPoints();
  const std::vector<NormalMapElement *> normals = ElementsByVertex(m_NormalMap, n);
  for (auto & entry : m_NormalMap->CastToSTLContainer())
  {
    entry.second.agreement = 0.0;
  }
  for (const auto & pair : m_EdgeMap->CastToSTLContainer())
  {
    const unsigned long i = pair.first.first;
    const unsigned long j = pair.first.second;
    // The edge map can hold ids that name no point, taken over from the cells, so the range is
    // tested before the lookup.
    if (i >= n || j >= n || !normals[i] || !normals[j])
    {
      continue;
    }
    const double dot = normals[i]->normal * normals[j]->normal;
    normals[i]->agreement += dot;
    normals[j]->agreement += dot;
  }
  for (auto & entry : m_NormalMap->CastToSTLContainer())
  {
    NormalMapElement & element = entry.second;
    if (element.triangleCount != 0)
    {
      element.agreement /= static_cast<double>(element.triangleCount);
    }
  }
}

} // namespace tolv
