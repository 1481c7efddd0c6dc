/*
 * Rewrites the triangle list of a VTK surface so that badly placed diagonals are exchanged, while
 * its points stay where they are. The triangles are copied out, changed in passes and put back at
 * the end. Three structures must stay in step with that copy: the set of edges, the neighbour
 * count of each vertex, and the map from edge to triangles, which is rebuilt for each pass.
 */
#include "standinDelaunayFlips.h"

#include "standinTriangles.h"

#include <vtkCellArray.h>
#include <vtkMath.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace standin
{
namespace
{

using Edge = std::pair<vtkIdType, vtkIdType>;

constexpr double SmallestBendCosine = 0.9; // about 25 degrees between the two triangles' normals

Edge Undirected(vtkIdType a, vtkIdType b)
{
  return { std::min(a, b), std::max(a, b) };
}

/** The corner of the triangle that faces its edge a -> b (in the triangle's own direction), or -1. */
vtkIdType Opposite(const Triangle & triangle, vtkIdType a, vtkIdType b)
{
  // Direction matters: for the triangle (4, 7, 9), the edge 7 -> 9 gives 4, but 9 -> 7 gives -1.
  for (int k = 0; k < 3; ++k)
    if (triangle[k] == a && triangle[(k + 1) % 3] == b)
      return triangle[(k + 2) % 3];
  return -1;
}

struct Geometry
{
  vtkPolyData * surface;

  std::array<double, 3> Point(vtkIdType id) const
  {
    std::array<double, 3> p;
    surface->GetPoint(id, p.data());
    return p;
  }

  /** Angle at corner c of the triangle (a, b, c). */
  double Angle(vtkIdType c, vtkIdType a, vtkIdType b) const
  {
    const auto pc = Point(c), pa = Point(a), pb = Point(b);
    double u[3], v[3];
    for (int i = 0; i < 3; ++i)
    {
      u[i] = pa[i] - pc[i];
      v[i] = pb[i] - pc[i];
    }
    return vtkMath::AngleBetweenVectors(u, v);
  }

  // A triangle without area gives the zero vector, whose dot products are 0 and so below
  // SmallestBendCosine: the flip is then refused.
  std::array<double, 3> Normal(vtkIdType a, vtkIdType b, vtkIdType c) const
  {
    const auto pa = Point(a), pb = Point(b), pc = Point(c);
    double u[3], v[3];
    std::array<double, 3> n;
    for (int i = 0; i < 3; ++i)
    {
      u[i] = pb[i] - pa[i];
      v[i] = pc[i] - pa[i];
    }
    vtkMath::Cross(u, v, n.data());
    vtkMath::Normalize(n.data());
    return n;
  }
};

} // namespace

int FlipEdgesToDelaunay(vtkPolyData * surface, int passes)
{
  bool allTriangles = false;
  std::vector<Triangle> triangles = TrianglesOf(surface, &allTriangles);
  if (!allTriangles)
    return 0; // only whole triangle surfaces are flipped

  const Geometry geometry{ surface };
  std::vector<int> valence(surface->GetNumberOfPoints(), 0);
  std::set<Edge> edges;
  // An edge counts only at its first insertion, so one shared by two triangles adds one neighbour
  // to each end, not two.
  for (const Triangle & t : triangles)
    for (int k = 0; k < 3; ++k)
      if (edges.insert(Undirected(t[k], t[(k + 1) % 3])).second)
      {
        ++valence[t[k]];
        ++valence[t[(k + 1) % 3]];
      }

  int flips = 0;
  for (int pass = 0; pass < passes; ++pass)
  {
    std::map<Edge, std::vector<std::size_t>> owners;
    for (std::size_t index = 0; index < triangles.size(); ++index)
      for (int k = 0; k < 3; ++k)
        owners[Undirected(triangles[index][k], triangles[index][(k + 1) % 3])].push_back(index);

    // A flip moves outer edges from one triangle to the other, which makes `owners` wrong for
    // both. They are left alone until the next pass rebuilds the map.
    std::vector<bool> touched(triangles.size(), false);
    int flipsThisPass = 0;
    for (const auto & [edge, users] : owners)
    {
      if (users.size() != 2 || touched[users[0]] || touched[users[1]])
        continue;
      Triangle & first = triangles[users[0]];
      Triangle & second = triangles[users[1]];
      // a -> b runs through the first triangle, b -> a through the second
      vtkIdType a = edge.first, b = edge.second;
      if (Opposite(first, a, b) < 0)
        std::swap(a, b);
      const vtkIdType c = Opposite(first, a, b);
      const vtkIdType d = Opposite(second, b, a);
      // A corner of -1 means that both triangles run through the edge in the same direction. A
      // second edge c-d would give that edge more than two triangles.
      if (c < 0 || d < 0 || c == d || valence[a] <= 3 || valence[b] <= 3 || edges.count(Undirected(c, d)))
        continue;
      // Facing angles of 100 and 95 degrees sum to 195, so the edge flips. In a square both
      // diagonals give exactly 180, and the margin stops rounding from flipping them back and
      // forth.
      if (geometry.Angle(c, a, b) + geometry.Angle(d, a, b) <= vtkMath::Pi() + 1e-9)
        continue;
      const auto n1 = geometry.Normal(a, b, c);
      const auto n2 = geometry.Normal(b, a, d);
      if (vtkMath::Dot(n1.data(), n2.data()) < SmallestBendCosine)
        continue;
      const auto m1 = geometry.Normal(c, a, d);
      const auto m2 = geometry.Normal(d, b, c);
      if (vtkMath::Dot(m1.data(), n1.data()) < SmallestBendCosine || vtkMath::Dot(m2.data(), n1.data()) < SmallestBendCosine)
        continue; // the new triangles would fold or bend
      // The four outer edges keep their direction and c-d is run through once each way, so the
      // winding stays consistent.
      first = { c, a, d };
      second = { d, b, c };
      edges.erase(Undirected(a, b));
      edges.insert(Undirected(c, d));
      --valence[a];
      --valence[b];
      ++valence[c];
      ++valence[d];
      touched[users[0]] = touched[users[1]] = true;
      ++flipsThisPass;
    }
    flips += flipsThisPass;
    if (flipsThisPass == 0)
      break;
  }

  auto polys = vtkSmartPointer<vtkCellArray>::New();
  polys->AllocateExact(static_cast<vtkIdType>(triangles.size()), static_cast<vtkIdType>(3 * triangles.size()));
  for (const Triangle & t : triangles)
    polys->InsertNextCell(3, t.data());
  surface->SetPolys(polys);
  return flips;
}

} // namespace standin
