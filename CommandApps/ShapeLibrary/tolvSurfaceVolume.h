#ifndef tolvSurfaceVolume_h
#define tolvSurfaceVolume_h

#include "tolvMeshType.h"

#include <array>
#include <cstddef>

namespace tolv
{

/** What the triangles of a surface enclose, measured in double precision about the centroid of
 *  its points: far from the origin the products of raw coordinates would swamp the volume with
 *  their rounding (a sphere of radius 5 at 3e5 mm sums terms of 1e16 to a few hundred). */
struct SurfaceVolume
{
  enum class Facing
  {
    Outward,
    Inward,
    Undecided ///< the volume is lost in the rounding of its terms
  };

  std::size_t triangles = 0;
  std::array<double, 3> centroid{ { 0, 0, 0 } }; ///< mean of the points
  std::array<double, 3> lower{ { 0, 0, 0 } };    ///< bounding box of the points
  std::array<double, 3> upper{ { 0, 0, 0 } };
  double volume = 0;    ///< enclosed by the triangles as they run: negative when they face inward
  double magnitude = 0; ///< the sum of the magnitudes of the triangles' terms of `volume`
  double area = 0;

  /** The diagonal of the bounding box. */
  double Size() const;
  /** 36 pi V^2 / A^3: 1 for a sphere, about 0.01 for a plate a hundredth as thick as it is wide,
   *  0 for a flat surface. */
  double Roundness() const;
  /** Which way the triangles face: decided only when the volume stands clear of the rounding of
   *  its terms. */
  Facing GetFacing() const;
};

/** Measures the triangles (three-point cells) of a mesh; other cells are left out. */
SurfaceVolume MeasureSurfaceVolume(const MeshType * mesh);

} // namespace tolv

#endif
