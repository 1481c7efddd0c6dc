#ifndef orvaTubeGraphPicking_h
#define orvaTubeGraphPicking_h

#include "orvaTubeGraph.h"

namespace orva
{

class TubeGraphProperty;

/** What a ray through a render window meets first. */
struct TubePick
{
  TubeGraph::TubeDescriptorType tube = TubeGraph::ErrorTube();
  /** Distance from the ray's origin to where it enters the tube (or passes it closest, for a tube
   *  hit only within the tolerance). */
  double depth = 0.0;

  bool IsHit() const { return tube != TubeGraph::ErrorTube(); }
};

/** The tube a ray meets first: the ray leaves `origin` along `direction` (any length but zero) and
 *  meets a tube where it passes a straight piece of its centre line (between two samples) no farther
 *  than the tube's radius there (`radiusScale` times half the diameter, changing linearly along the
 *  piece) plus `tolerance` millimetres. Tubes behind the origin and tubes the property hides are
 *  not met. No hit: a pick whose tube is TubeGraph::ErrorTube(). */
TubePick PickTubeOnRay(const TubeGraph & graph, const TubeGraphProperty * property, const Point3D & origin,
                       const Vector3D & direction, double tolerance, double radiusScale = 1.0);

} // namespace orva

#endif
