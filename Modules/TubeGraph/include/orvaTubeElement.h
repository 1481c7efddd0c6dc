#ifndef orvaTubeElement_h
#define orvaTubeElement_h

#include "orvaTypes.h"

namespace orva
{

/** One sample of a tube: a point of its centre line in world coordinates (millimetres) and the
 *  tube's diameter there (millimetres). */
struct TubeElement
{
  Point3D coordinates;
  double diameter = 0.0;

  bool operator==(const TubeElement & other) const { return coordinates == other.coordinates && diameter == other.diameter; }
  bool operator!=(const TubeElement & other) const { return !(*this == other); }
};

/** A tube element at (x, y, z) with that diameter. */
inline TubeElement MakeTubeElement(double x, double y, double z, double diameter)
{
  TubeElement element;
  element.coordinates[0] = x;
  element.coordinates[1] = y;
  element.coordinates[2] = z;
  element.diameter = diameter;
  return element;
}

} // namespace orva

#endif
