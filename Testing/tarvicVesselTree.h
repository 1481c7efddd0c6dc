#ifndef tarvicVesselTree_h
#define tarvicVesselTree_h

#include "orvaTubeGraph.h"

namespace tarvic::testing
{

/** How a vessel tree grows (lengths in millimetres). */
struct VesselTreeParameters
{
  /** Seed of the random numbers: the same seed gives the same tree on every machine. */
  unsigned int seed = 7;
  /** Diameter of the inlet tube. */
  double rootDiameter = 12.0;
  /** A branch thinner than this ends the vessel: it does not branch again. */
  double minimumDiameter = 1.6;
  /** Tube length over diameter, drawn between these two for each tube. */
  double minimumLengthFactor = 2.5;
  double maximumLengthFactor = 4.5;
  /** Distance between centre-line samples. */
  double sampleSpacing = 1.0;
  /** The tree stays inside the ellipsoid around the origin with these radii. */
  double domainRadii[3] = { 110.0, 95.0, 80.0 };
};

/** A vessel tree grown from a bifurcation model: an inlet tube enters the domain from below; at
 *  the end of each tube the vessel splits in two (diameters after Murray's law, d0^3 = d1^3 +
 *  d2^3, with a random asymmetry; branching angles that minimise the work of the flow for those
 *  diameters; each branching plane turned about a right angle from the one before). A branch
 *  thinner than the minimum, or one that reaches the border of the domain, ends there. Centre
 *  lines wander slightly between samples.
 *
 *  Vertex ids count from 0 in breadth-first order; the root tube is (0, 1), 0 the inlet. Each
 *  tube's diameter is constant; a branching vertex has the diameter of the tube that feeds it. The
 *  geometry is that of a CT the tree could have come from (origin (-160, -160, -120) mm, spacing
 *  0.75, 0.75, 1.25 mm). With the default parameters the tree has a few hundred tubes. */
orva::TubeGraph::Pointer MakeVesselTree(const VesselTreeParameters & parameters = VesselTreeParameters());

} // namespace tarvic::testing

#endif
