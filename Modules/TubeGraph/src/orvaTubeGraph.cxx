/*
 * Answers spatial and structural questions about a graph of tubes (paths, the part beyond a tube,
 * the tube at a point, the bounds) and extracts, prunes and copies such graphs, on top of the
 * vertex and edge storage of UndirectedGraph. The root tube is stored as a pair of ids and checked
 * against the edges whenever it is read, so removing tubes needs no update of it. Distances
 * counted from the root vertex decide which way a periphery runs and which tube becomes the root
 * of a subgraph. Centre lines, built from the two end vertices and the samples between them, serve
 * the search for the tube at a point.
 */
#include "orvaTubeGraph.h"

#include <cmath>
#include <deque>
#include <limits>
#include <set>

namespace orva
{
namespace
{

using VertexId = TubeGraph::VertexDescriptorType;
using Tube = TubeGraph::TubeDescriptorType;

/** The tube with the smaller id first: one key per tube whatever its orientation. */
Tube Unordered(const Tube & tube)
{
  return tube.first <= tube.second ? tube : Tube(tube.second, tube.first);
}

/** Distance from a point to the segment a-b, and where along it (0 at a, 1 at b) the nearest
 *  point lies. */
double DistanceToSegment(const Point3D & p, const Point3D & a, const Point3D & b, double & along)
{
  const Vector3D ab = b - a;
  const double length2 = ab.GetSquaredNorm();
  // The projection is clamped so that the nearest point stays on the segment; two coinciding
  // points give length 0, where dividing would fail, and a itself is then the nearest point.
  along = length2 > 0.0 ? std::clamp(((p - a) * ab) / length2, 0.0, 1.0) : 0.0;
  const Point3D nearest = a + ab * along;
  return (p - nearest).GetNorm();
}

} // namespace

bool TubeGraph::IsSameTube(const TubeDescriptorType & a, const TubeDescriptorType & b)
{
  return Unordered(a) == Unordered(b);
}

TubeGraph::TubeDescriptorType TubeGraph::GetRootTube() const
{
  // The stored pair can outlive its tube; it counts again if a tube between the same two vertices
  // is added later.
  return this->HasEdge(m_RootTube) ? m_RootTube : ErrorTube();
}

bool TubeGraph::SetRootTube(const TubeDescriptorType & tube)
{
  if (!this->HasEdge(tube))
  {
    return false;
  }
  // This compares ordered pairs, so with root (2,5) a call with (5,2) does store the new
  // orientation and marks the graph modified.
  if (tube != m_RootTube)
  {
    m_RootTube = tube;
    this->Modified();
  }
  return true;
}

// Breadth-first search counting tubes, not lengths. Vertices that the root does not reach are
// absent from the map, and without a root the map is empty, so callers must look ids up with find.
std::map<TubeGraph::VertexDescriptorType, std::size_t> TubeGraph::DistancesFromRoot() const
{
  std::map<VertexDescriptorType, std::size_t> distances;
  const VertexDescriptorType root = this->GetRootVertex();
  if (root == ErrorId)
  {
    return distances;
  }
  std::deque<VertexDescriptorType> queue{ root };
  distances[root] = 0;
  while (!queue.empty())
  {
    const VertexDescriptorType vertex = queue.front();
    queue.pop_front();
    for (VertexDescriptorType next : this->GetAdjacentVertices(vertex))
    {
      // emplace keeps an existing entry, so the first distance found, which is the shortest, stays
      // and each vertex is queued once.
      if (distances.emplace(next, distances[vertex] + 1).second)
      {
        queue.push_back(next);
      }
    }
  }
  return distances;
}

// Returns a path with the fewest tubes, both given tubes included and each tube oriented along the
// way. With tubes 1-2, 2-3 and 3-4, going from (2,1) to (3,4) reaches vertex 3 by the way 2, 3 and
// gives (1,2), (2,3), (3,4). The result is empty when a tube is unknown or the two are not
// connected.
std::vector<TubeGraph::TubeDescriptorType> TubeGraph::GetPathBetweenTubes(const TubeDescriptorType & from,
                                                                          const TubeDescriptorType & to) const
{
  if (!this->HasEdge(from) || !this->HasEdge(to))
  {
    return {};
  }
  if (IsSameTube(from, to))
  {
    return { from };
  }
  // Breadth first from both ends of `from` until an end of `to` is reached.
  std::map<VertexDescriptorType, VertexDescriptorType> previous{ { from.first, ErrorId }, { from.second, ErrorId } };
  std::deque<VertexDescriptorType> queue{ from.first, from.second };
  VertexDescriptorType reached = ErrorId;
  while (!queue.empty() && reached == ErrorId)
  {
    const VertexDescriptorType vertex = queue.front();
    queue.pop_front();
    if (vertex == to.first || vertex == to.second)
    {
      reached = vertex;
      break;
    }
    for (VertexDescriptorType next : this->GetAdjacentVertices(vertex))
    {
      if (previous.emplace(next, vertex).second)
      {
        queue.push_back(next);
      }
    }
  }
  if (reached == ErrorId)
  {
    return {};
  }
  std::vector<VertexDescriptorType> way; // from the end of `from` to `reached`
  // Both ends of the starting tube have ErrorId as predecessor, which no vertex can have as its
  // id, so the walk back stops at whichever end the way began.
  for (VertexDescriptorType v = reached; v != ErrorId; v = previous[v])
  {
    way.insert(way.begin(), v);
  }
  std::vector<TubeDescriptorType> path;
  const VertexDescriptorType start = way.front();
  path.emplace_back(start == from.first ? from.second : from.first, start);
  for (std::size_t i = 0; i + 1 < way.size(); ++i)
  {
    path.emplace_back(way[i], way[i + 1]);
  }
  path.emplace_back(reached, reached == to.first ? to.second : to.first);
  return path;
}

// Lists the tube itself, pointing away from the root, then the tubes reached through its far end.
// With root vertex 1 and tubes 1-2, 2-3 and 2-4, asking for (2,1) gives (1,2), (2,3), (2,4).
std::vector<TubeGraph::TubeDescriptorType> TubeGraph::GetPeripheryOfTube(const TubeDescriptorType & tube) const
{
  if (!this->HasEdge(tube))
  {
    return {};
  }
  VertexDescriptorType nearEnd = tube.first;
  VertexDescriptorType farEnd = tube.second;
  const auto distances = this->DistancesFromRoot();
  const auto first = distances.find(tube.first);
  const auto second = distances.find(tube.second);
  // The given orientation stands when an end is not connected to the root or both ends are equally
  // far from it.
  if (first != distances.end() && second != distances.end() && second->second < first->second)
  {
    std::swap(nearEnd, farEnd);
  }
  std::vector<TubeDescriptorType> periphery{ TubeDescriptorType(nearEnd, farEnd) };
  std::set<TubeDescriptorType> seen{ Unordered(periphery.front()) };
  std::set<VertexDescriptorType> visited{ nearEnd, farEnd };
  std::deque<VertexDescriptorType> queue{ farEnd };
  while (!queue.empty())
  {
    const VertexDescriptorType vertex = queue.front();
    queue.pop_front();
    for (VertexDescriptorType next : this->GetAdjacentVertices(vertex))
    {
      // Tubes leading to the near end are left out, so the walk never crosses to the root's side
      // through that vertex. The set of unordered pairs stops a tube from being listed again from
      // its other end.
      if (next == nearEnd || !seen.insert(Unordered(TubeDescriptorType(vertex, next))).second)
      {
        continue;
      }
      periphery.emplace_back(vertex, next);
      // In a cycle, the tube that closes it is listed, but its vertex is not queued a second time.
      if (visited.insert(next).second)
      {
        queue.push_back(next);
      }
    }
  }
  return periphery;
}

TubeGraph::Pointer TubeGraph::CreateSubGraph(const std::vector<TubeDescriptorType> & tubes) const
{
  Pointer subGraph = New();
  subGraph->GetGeometry()->SetFrom(*m_Geometry);
  std::vector<TubeDescriptorType> taken;
  for (const TubeDescriptorType & tube : tubes)
  {
    // HasEdge ignores orientation, so (2,1) after (1,2) is skipped here; AddEdge would throw on
    // it.
    if (!this->HasEdge(tube) || subGraph->HasEdge(tube))
    {
      continue;
    }
    const TubeDescriptorType oriented = this->GetOrientedEdge(tube);
    for (VertexDescriptorType id : { oriented.first, oriented.second })
    {
      if (!subGraph->HasVertex(id))
      {
        subGraph->AddVertexWithId(id, this->GetVertex(id));
      }
    }
    subGraph->AddEdge(oriented.first, oriented.second, this->GetEdge(oriented));
    taken.push_back(tube);
  }
  if (taken.empty())
  {
    return subGraph;
  }

  const TubeDescriptorType root = this->GetRootTube();
  if (root != ErrorTube() && subGraph->HasEdge(root))
  {
    subGraph->SetRootTube(root);
    return subGraph;
  }
  // The root lies outside the subgraph, so the tube end nearest to it takes over, with that end
  // first. If vertices 2 and 3 are 1 and 2 tubes away, a taken (3,2) becomes root (2,3). When no
  // end is connected to the root, the first tube taken stays, oriented as the caller gave it.
  TubeDescriptorType best = taken.front();
  const auto distances = this->DistancesFromRoot();
  std::size_t bestDistance = std::numeric_limits<std::size_t>::max();
  for (const TubeDescriptorType & tube : taken)
  {
    for (const TubeDescriptorType & candidate : { tube, TubeDescriptorType(tube.second, tube.first) })
    {
      const auto it = distances.find(candidate.first);
      if (it != distances.end() && it->second < bestDistance)
      {
        bestDistance = it->second;
        best = candidate;
      }
    }
  }
  subGraph->SetRootTube(best);
  return subGraph;
}

void TubeGraph::RemoveSubGraph(const std::vector<TubeDescriptorType> & tubes)
{
  for (const TubeDescriptorType & tube : tubes)
  {
    if (this->RemoveEdge(tube))
    {
      for (VertexDescriptorType id : { tube.first, tube.second })
      {
        // Checked after the edge is gone, so a vertex shared by several listed tubes goes with the
        // last of its tubes. Vertices that had no tubes beforehand are not touched.
        if (this->HasVertex(id) && this->GetDegree(id) == 0)
        {
          this->RemoveVertex(id);
        }
      }
    }
  }
}

// The line runs from tube.first to tube.second as the caller names them, and has at least the two
// vertices even without samples. Throws when the tube does not exist.
std::vector<TubeElement> TubeGraph::GetCentreLine(const TubeDescriptorType & tube) const
{
  const TubeDescriptorType oriented = this->GetOrientedEdge(tube);
  const std::vector<TubeElement> & samples = this->GetEdge(oriented).GetElementVector();
  std::vector<TubeElement> line;
  line.reserve(samples.size() + 2);
  line.push_back(this->GetVertex(tube.first).GetTubeElement());
  if (oriented == tube)
  {
    line.insert(line.end(), samples.begin(), samples.end());
  }
  else
  {
    // Samples are stored in the direction the edge was added, so they are reversed for a tube
    // named the other way round.
    line.insert(line.end(), samples.rbegin(), samples.rend());
  }
  line.push_back(this->GetVertex(tube.second).GetTubeElement());
  return line;
}

TubeGraph::TubeDescriptorType TubeGraph::GetTubeAtPoint(const Point3D & point, double tolerance) const
{
  TubeDescriptorType found = ErrorTube();
  double bestGap = std::numeric_limits<double>::infinity();
  for (const TubeDescriptorType & tube : this->GetEdgeIds())
  {
    const std::vector<TubeElement> line = this->GetCentreLine(tube);
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
    {
      double along = 0.0;
      const double distance = DistanceToSegment(point, line[i].coordinates, line[i + 1].coordinates, along);
      // The radius is interpolated between the two points: halfway between diameters 2 and 4 it is
      // 1.5, so a point at distance 2 has a gap of 0.5. Inside a tube the gap is negative, and the
      // smallest gap wins; on a tie the tube added first is kept.
      const double radius = 0.5 * ((1.0 - along) * line[i].diameter + along * line[i + 1].diameter);
      const double gap = distance - radius;
      if (gap <= tolerance && gap < bestGap)
      {
        bestGap = gap;
        found = tube;
      }
    }
  }
  return found;
}

BaseGeometry * TubeGraph::GetGeometry(unsigned int t) const
{
  if (t != 0)
  {
    return nullptr;
  }
  // Bounds are computed on demand and kept until the graph or its geometry changes; the geometry
  // matters because the bounds are in index coordinates.
  if (std::max(this->GetMTime(), m_Geometry->GetMTime()) > m_BoundsTime)
  {
    BoundsArray bounds{ { 0, 0, 0, 0, 0, 0 } };
    bool first = true;
    auto include = [&](const TubeElement & element) {
      const double radius = 0.5 * element.diameter;
      // All eight corners of the cube around the sphere are converted, since the geometry may
      // rotate or scale and any of them can become the extreme one.
      for (double dx : { -radius, radius })
      {
        for (double dy : { -radius, radius })
        {
          for (double dz : { -radius, radius })
          {
            Point3D corner = element.coordinates;
            corner[0] += dx;
            corner[1] += dy;
            corner[2] += dz;
            Point3D index;
            m_Geometry->WorldToIndex(corner, index);
            for (unsigned int a = 0; a < 3; ++a)
            {
              bounds[2 * a] = first ? index[a] : std::min(bounds[2 * a], index[a]);
              bounds[2 * a + 1] = first ? index[a] : std::max(bounds[2 * a + 1], index[a]);
            }
            // Cleared only after all three axes, so that the first corner sets all six bounds. For
            // an empty graph they stay 0.
            first = false;
          }
        }
      }
    };
    for (VertexDescriptorType id : this->GetVertexIds())
    {
      include(this->GetVertex(id).GetTubeElement());
    }
    for (const TubeDescriptorType & tube : this->GetEdgeIds())
    {
      for (const TubeElement & element : this->GetEdge(tube).GetElementVector())
      {
        include(element);
      }
    }
    m_Geometry->SetBounds(bounds);
    // Read after SetBounds, so that a modification time it may advance does not cause another
    // computation on the next call.
    m_BoundsTime = std::max(this->GetMTime(), m_Geometry->GetMTime());
  }
  return m_Geometry;
}

itk::LightObject::Pointer TubeGraph::InternalClone() const
{
  Pointer copy = New();
  copy->CopyGraph(*this);
  // Copied unchecked, as GetRootTube checks it against the copy's own edges.
  copy->m_RootTube = m_RootTube;
  copy->m_Geometry->SetFrom(*m_Geometry);
  copy->GetPropertyList()->ConcatenatePropertyList(this->GetPropertyList()->Clone());
  return copy.GetPointer();
}

void TubeGraph::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  const TubeDescriptorType root = this->GetRootTube();
  os << indent << "Root tube: [" << root.first << "," << root.second << "]" << std::endl;
}

} // namespace orva
