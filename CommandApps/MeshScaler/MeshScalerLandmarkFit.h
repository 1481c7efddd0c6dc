#ifndef MeshScalerLandmarkFit_h
#define MeshScalerLandmarkFit_h

#include <cstddef>

namespace meshscaler
{

/** x -> scale * rotation * x + translation, with a proper rotation (determinant +1). */
struct LandmarkTransform
{
  double rotation[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
  double scale = 1.0;
  double translation[3] = { 0, 0, 0 };

  void Apply(const double in[3], double out[3]) const;

  /** Moves `count` points (x, y, z after each other) in place. */
  void ApplyInPlace(double * xyz, std::size_t count) const;

  /** This transform followed by a uniform scaling by `factor` about the coordinate origin. */
  LandmarkTransform ScaledAboutOrigin(double factor) const;
};

enum class LandmarkMode
{
  RigidBody,  ///< rotation and translation
  Similarity, ///< rotation, translation and one uniform scale factor
};

/** The transform that best maps the source points onto the corresponding target points in the
 *  least-squares sense (closed form through the unit quaternion of the best rotation). The
 *  rotation is always proper, also for flat or collinear point sets, so a fit never mirrors a
 *  shape. The similarity scale is the ratio of the root-mean-square distances of the two point
 *  sets from their centroids. The source must not be a single point repeated (see Spread). */
LandmarkTransform FitLandmarks(const double * source, const double * target, std::size_t count, LandmarkMode mode);

/** The proper rotation r that best turns centred source points onto centred target points, from
 *  their cross-covariance m[a][b] = sum over the points of source_a * target_b. */
void BestRotation(const double m[3][3], double r[3][3]);

/** The sum of squared distances of the points from their centroid: zero when they all coincide. */
double Spread(const double * xyz, std::size_t count);

} // namespace meshscaler

#endif
