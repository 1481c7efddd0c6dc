#include "tolvEdgeLaplacian.h"

#include <itkMacro.h>

namespace tolv
{
namespace
{

void CheckPair(const CMSGNode::EdgeType & pair, std::size_t n)
{
  if (pair.first >= n || pair.second >= n)
  {
    itkGenericExceptionMacro(<< "Point id doesn't exist: the edge map pairs " << pair.first << " and " << pair.second
                             << ", the mesh has " << n << " points");
  }
}

} // namespace

SparseMatrixType BuildEdgeIdentity(std::size_t n, const CMSGNode::EdgeMapType & edgeMap)
{
  std::vector<char> paired(n, 0);
  for (const auto & pair : edgeMap.CastToSTLConstContainer())
  {
    CheckPair(pair.first, n);
    paired[pair.first.first] = 1;
    paired[pair.first.second] = 1;
  }
  return BuildSparseByRows(
    n, n, [&](std::size_t i) -> std::size_t { return paired[i]; },
    [](std::size_t i, SparseEntry * row) {
      row[0] = SparseEntry{ i, 1.0 };
    });
}

SparseMatrixType BuildEdgeWeightLaplacian(const std::vector<WeightPointType> & points, const CMSGNode::EdgeMapType & edgeMap)
{
  const std::size_t n = points.size();
  // The partners of every vertex in key order (compressed rows), so that each row adds up its
  // inverse distances in the order in which the pairs stand in the map.
  std::vector<CMSGNode::EdgeType> pairs;
  pairs.reserve(edgeMap.CastToSTLConstContainer().size());
  std::vector<std::size_t> offsets(n + 1, 0);
  for (const auto & pair : edgeMap.CastToSTLConstContainer())
  {
    CheckPair(pair.first, n);
    pairs.push_back(pair.first);
    ++offsets[pair.first.first + 1];
    ++offsets[pair.first.second + 1];
  }
  for (std::size_t i = 0; i < n; ++i)
  {
    offsets[i + 1] += offsets[i];
  }
  std::vector<unsigned int> partners(offsets[n]);
  std::vector<std::size_t> next(offsets.begin(), offsets.end() - 1);
  for (const auto & [i, j] : pairs)
  {
    partners[next[i]++] = j;
    partners[next[j]++] = i;
  }

  return BuildSparseByRows(
    n, n, [&](std::size_t i) { return offsets[i + 1] - offsets[i] + 1; },
    [&](std::size_t i, SparseEntry * row) {
      // Row i: 1/d for each partner and -s_i on the diagonal, then every non-zero entry x
      // becomes -(x / s_i).
      double s = 0.0;
      SparseEntry * out = row;
      for (std::size_t k = offsets[i]; k < offsets[i + 1]; ++k)
      {
        const double inverse = 1.0 / points[i].EuclideanDistanceTo(points[partners[k]]);
        s += inverse;
        // A pair of a vertex with itself only adds to the sum: its diagonal is -s_i.
        if (partners[k] != i)
        {
          *out++ = SparseEntry{ partners[k], inverse };
        }
      }
      const auto normalised = [s](double x) { return x != 0.0 ? -(x / s) : x; };
      for (SparseEntry * entry = row; entry != out; ++entry)
      {
        entry->value = normalised(entry->value);
      }
      // The diagonal fills the rest of the row's room (more than one place only after a self
      // pair); repeated entries of one column stand once.
      SparseEntry * const end = row + (offsets[i + 1] - offsets[i] + 1);
      while (out != end)
      {
        *out++ = SparseEntry{ i, normalised(-s) };
      }
    });
}

SparseMatrixType EdgeIdentityWeighting::Build(const std::vector<WeightPointType> & points,
                                              const CMSGNode::EdgeMapType & edgeMap)
{
  return BuildEdgeIdentity(points.size(), edgeMap);
}

SparseMatrixType InverseEdgeLengthWeighting::Build(const std::vector<WeightPointType> & points,
                                                   const CMSGNode::EdgeMapType & edgeMap)
{
  return BuildEdgeWeightLaplacian(points, edgeMap);
}

} // namespace tolv
