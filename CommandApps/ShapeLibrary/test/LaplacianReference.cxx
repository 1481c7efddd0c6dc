/*
 * Builds a node's Laplacian straight from its point coordinates, for comparison with the matrix
 * the node computes itself. Codes 0 and 1 walk the edge map and write both rows of a pair; the
 * other codes walk each vertex's neighbour ring and write that vertex's row alone, with weights
 * from RingWeight. ToDense brings the node's sparse matrix into the same form for an entry by
 * entry comparison.
 */
#include "LaplacianReference.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace shapetest
{
namespace
{

using Vec = std::array<double, 3>;

Vec Minus(const Vec & a, const Vec & b)
{
  return { a[0] - b[0], a[1] - b[1], a[2] - b[2] };
}

double Dot(const Vec & a, const Vec & b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double Length(const Vec & a)
{
  return std::sqrt(Dot(a, a));
}

Vec Unit(const Vec & a)
{
  const double length = Length(a);
  // Coinciding points give a zero vector, left undivided to avoid 0/0; its dot product of 0 then
  // counts as a right angle.
  return length < 2.220446049250313e-16 ? a : Vec{ a[0] / length, a[1] / length, a[2] / length };
}

double Cosine(const Vec & q, const Vec & p, const Vec & r)
{
  // The bound keeps rounding from pushing acos out of its domain and Cot from dividing by a zero
  // tangent.
  return std::clamp(Dot(Unit(Minus(p, q)), Unit(Minus(r, q))), -0.9999999, 0.9999999);
}

double Cot(const Vec & q, const Vec & p, const Vec & r)
{
  return 1.0 / std::tan(std::acos(Cosine(q, p, r)));
}

double HalfTan(const Vec & q, const Vec & p, const Vec & r)
{
  return std::tan(0.5 * std::acos(Cosine(q, p, r)));
}

double Area(const Vec & i, const Vec & g, const Vec & s)
{
  const Vec u = Minus(s, i);
  const Vec v = Minus(g, i);
  const Vec c{ u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
  return 0.5 * Length(c);
}

double Squared(const Vec & a, const Vec & b)
{
  return Dot(Minus(a, b), Minus(a, b));
}

double RingWeight(int code, double lambda, const Vec & i, const Vec & g, const Vec & a, const Vec & b)
{
  const double cotangent = Cot(a, i, g) + Cot(b, i, g);
  const double intrinsic = (1 - lambda) * cotangent + lambda * (Cot(g, i, a) + Cot(g, i, b)) / Squared(g, i);
  switch (code)
  {
    case 2:
      return cotangent;
    case 3:
      return cotangent / std::sqrt(Area(i, g, a) * Area(i, g, b));
    case 4:
      return intrinsic;
    case 5:
      // By the law of cosines each term is four times the cotangent at that side vertex; the 4
      // cancels when the row is normalised.
      return (Squared(b, g) + Squared(b, i) - Squared(g, i)) / Area(i, g, b) +
             (Squared(a, g) + Squared(a, i) - Squared(g, i)) / Area(i, g, a);
    case 6:
      return intrinsic / std::sqrt(Area(i, g, a) * Area(i, g, b));
    default:
      return (HalfTan(g, i, a) + HalfTan(g, i, b)) / Length(Minus(g, i));
  }
}

} // namespace

DenseMatrix ReferenceLaplacian(const tolv::CMSGNode & node, int weightType, double parameter)
{
  const std::size_t n = node.GetNumberOfPoints();
  std::vector<Vec> p(n);
  for (std::size_t i = 0; i < n; ++i)
  {
    tolv::CMSGNode::PointType point;
    node.GetPoint(i, point);
    p[i] = { point[0], point[1], point[2] };
  }
  DenseMatrix L(n, std::vector<double>(n, 0.0));
  if (weightType == 0 || weightType == 1)
  {
    std::vector<double> s(n, 0.0);
    for (const auto & pair : node.GetEdgeMap()->CastToSTLContainer())
    {
      const std::size_t i = pair.first.first;
      const std::size_t j = pair.first.second;
      if (weightType == 0)
      {
        L[i][i] = 1;
        L[j][j] = 1;
        continue;
      }
      const double inverse = 1.0 / Length(Minus(p[i], p[j]));
      s[i] += inverse;
      s[j] += inverse;
      // Entries are overwritten while s accumulates, so the map must hold an edge in one order
      // only.
      L[i][j] = inverse;
      L[j][i] = inverse;
    }
    if (weightType == 1)
    {
      for (std::size_t i = 0; i < n; ++i)
      {
        // The negative sum turns into 1 in the loop below: partners at distances 1 and 2 give s =
        // 1.5 and the row 1, -2/3, -1/3. A vertex without edges keeps a zero row, as the test for
        // 0 avoids 0/0.
        L[i][i] = -s[i];
        for (std::size_t j = 0; j < n; ++j)
        {
          if (L[i][j] != 0)
          {
            L[i][j] = -(L[i][j] / s[i]);
          }
        }
      }
    }
    return L;
  }
  const auto rings = node.GetNeighborRingMap();
  for (std::size_t i = 0; i < n; ++i)
  {
    for (const auto & e : rings->ElementAt(i))
    {
      const double w = RingWeight(weightType, parameter, p[i], p[e.neighbor], p[e.firstSide], p[e.secondSide]);
      L[i][e.neighbor] = -w;
      L[i][i] += w;
    }
    if (weightType == 2 || weightType == 3 || weightType == 5 || weightType == 7)
    {
      // Copied first, because the loop sets the diagonal itself to 1 before it reaches the later
      // columns.
      const double v = L[i][i];
      for (std::size_t j = 0; j < n; ++j)
      {
        if (L[i][j] != 0)
        {
          L[i][j] /= v;
        }
      }
    }
  }
  return L;
}

DenseMatrix ToDense(const tolv::CMSGNode::SparseMatrixType & matrix)
{
  // Entries the sparse matrix does not store stay zero.
  DenseMatrix dense(matrix.size1(), std::vector<double>(matrix.size2(), 0.0));
  for (auto row = matrix.begin1(); row != matrix.end1(); ++row)
  {
    for (auto entry = row.begin(); entry != row.end(); ++entry)
    {
      dense[entry.index1()][entry.index2()] = *entry;
    }
  }
  return dense;
}

} // namespace shapetest
