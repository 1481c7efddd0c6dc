/*
 * Builds neighbour rings the slow way, through powers of a sparse matrix, and compares two nodes
 * entry by entry, so that a faster construction can be checked against it. The caller prepares two
 * nodes from the same mesh, builds one with each method and passes both to the comparison. If side
 * neighbours are wanted, normals must be computed on both nodes beforehand, since they decide the
 * order of each pair.
 */
#include "RingsReference.h"

#include <boost/numeric/ublas/matrix.hpp>
#include <boost/numeric/ublas/matrix_proxy.hpp>
#include <boost/numeric/ublas/matrix_sparse.hpp>
#include <boost/numeric/ublas/operation_sparse.hpp>

#include <gtest/gtest.h>

namespace ringsreference
{

void BuildNeighborRingsStepByStep(tolv::CMSGNode & node, int level, bool buildIndexMap)
{
  namespace ublas = boost::numeric::ublas;
  using Sparse = tolv::CMSGNode::SparseMatrixType;
  node.BuildEdgeMap();
  const std::size_t n = node.GetNumberOfPoints();
  ublas::mapped_matrix<double> adjacency(n, n);
  auto edgeMap = node.GetEdgeMap();
  for (auto it = edgeMap->Begin(); it != edgeMap->End(); ++it)
  {
    const std::size_t i = it.Index().first;
    const std::size_t j = it.Index().second;
    adjacency(i, j) = -1;
    adjacency(j, i) = -1;
    // Each mesh edge occurs once in the map, so the diagonal ends up as the number of neighbours,
    // 4 for every vertex of an octahedron.
    adjacency(i, i) += 1;
    adjacency(j, j) += 1;
  }
  const Sparse a(adjacency);
  node.AddNeighborRing(a, 1);
  Sparse power = a;
  for (int k = 2; k <= level; ++k)
  {
    Sparse product(n, n);
    // Two vertices exactly k edges apart first get a nonzero entry in the k-th power. Opposite
    // octahedron vertices share four neighbours, so their entry in the square is 4 * (-1) * (-1) =
    // 4.
    ublas::sparse_prod(a, power, product);
    node.AddNeighborRing(product, k);
    power = product;
  }
  if (buildIndexMap)
  {
    node.BuildNeighborIndexMap();
  }
}

void ExpectSameRings(const tolv::CMSGNode & actual, const tolv::CMSGNode & expected)
{
  auto actualEdges = actual.GetEdgeMap();
  auto expectedEdges = expected.GetEdgeMap();
  // Equal sizes must be assured before the loop, because the second iterator is advanced without
  // an end check of its own.
  ASSERT_EQ(actualEdges->CastToSTLContainer().size(), expectedEdges->CastToSTLContainer().size());
  auto e = expectedEdges->Begin();
  for (auto a = actualEdges->Begin(); a != actualEdges->End(); ++a, ++e)
  {
    ASSERT_EQ(a.Index(), e.Index());
    ASSERT_EQ(a.Value(), e.Value()) << "pair " << a.Index().first << " " << a.Index().second;
  }

  auto actualRings = actual.GetNeighborRingMap();
  auto expectedRings = expected.GetNeighborRingMap();
  ASSERT_EQ(actualRings->Size(), expectedRings->Size());
  auto r = expectedRings->Begin();
  for (auto a = actualRings->Begin(); a != actualRings->End(); ++a, ++r)
  {
    ASSERT_EQ(a.Index(), r.Index());
    const auto & got = a.Value();
    const auto & want = r.Value();
    ASSERT_EQ(got.size(), want.size()) << "vertex " << a.Index();
    for (std::size_t k = 0; k < got.size(); ++k)
    {
      EXPECT_EQ(got[k].neighbor, want[k].neighbor) << "vertex " << a.Index() << " entry " << k;
      EXPECT_EQ(got[k].level, want[k].level) << "vertex " << a.Index() << " entry " << k;
      EXPECT_EQ(got[k].firstSide, want[k].firstSide) << "vertex " << a.Index() << " entry " << k;
      EXPECT_EQ(got[k].secondSide, want[k].secondSide) << "vertex " << a.Index() << " entry " << k;
    }
  }
}

} // namespace ringsreference
