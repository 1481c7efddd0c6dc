#include "orvaTubeGraphPicking.h"

#include "orvaTubeGraphProperty.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orva
{
namespace
{

/** Where a ray (origin o, unit direction d, t >= 0) and a segment (p0 to p1, s in [0, 1]) come
 *  closest: s on the segment, t on the ray, and the distance between the two points. */
struct Approach
{
  double s = 0.0;
  double t = 0.0;
  double distance = 0.0;
};

Approach ClosestApproach(const Point3D & o, const Vector3D & d, const Point3D & p0, const Point3D & p1)
{
  const Vector3D u = p1 - p0;
  const Vector3D w = p0 - o;
  const double a = u * u;
  const double b = u * d;
  const double du = u * w; // the segment's direction against the way from the origin
  const double e = d * w;
  Approach approach;
  const double denominator = a - b * b; // |d| = 1
  if (a > 0.0 && denominator > 1e-12 * a)
  {
    approach.s = std::clamp((b * e - du) / denominator, 0.0, 1.0);
  }
  approach.t = b * approach.s + e;
  if (approach.t < 0.0)
  {
    approach.t = 0.0;
    approach.s = a > 0.0 ? std::clamp(-du / a, 0.0, 1.0) : 0.0;
  }
  const Point3D onSegment = p0 + u * approach.s;
  const Point3D onRay = o + d * approach.t;
  approach.distance = (onSegment - onRay).GetNorm();
  return approach;
}

} // namespace

TubePick PickTubeOnRay(const TubeGraph & graph, const TubeGraphProperty * property, const Point3D & origin,
                       const Vector3D & direction, double tolerance, double radiusScale)
{
  TubePick pick;
  const double length = direction.GetNorm();
  if (!(length > 0.0))
  {
    return pick;
  }
  const Vector3D unit = direction / length;
  double best = std::numeric_limits<double>::infinity();
  for (const TubeGraph::TubeDescriptorType & tube : graph.GetEdgeIds())
  {
    if (property != nullptr && !property->IsTubeVisible(tube))
    {
      continue;
    }
    const std::vector<TubeElement> line = graph.GetCentreLine(tube);
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
    {
      const Approach approach = ClosestApproach(origin, unit, line[i].coordinates, line[i + 1].coordinates);
      const double radius = radiusScale * 0.5 * ((1.0 - approach.s) * line[i].diameter + approach.s * line[i + 1].diameter);
      if (approach.distance > radius + tolerance)
      {
        continue;
      }
      // Where the ray enters the wall; a ray that only grazes within the tolerance counts where it
      // passes closest.
      const double inside = approach.distance < radius ? std::sqrt(radius * radius - approach.distance * approach.distance)
                                                       : 0.0;
      const double depth = std::max(0.0, approach.t - inside);
      if (depth < best)
      {
        best = depth;
        pick.tube = tube;
        pick.depth = depth;
      }
    }
  }
  return pick;
}

} // namespace orva
