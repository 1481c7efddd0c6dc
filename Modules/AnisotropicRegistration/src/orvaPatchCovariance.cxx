/*
 * Diagonalises the scatter of a patch about its mean, changes the variances along the principal
 * axes, and rotates the result back into surface coordinates. The axes stay as they were found;
 * only the eigenvalues are replaced or raised. The variance along the normal comes from a
 * least-squares fit of heights over the two tangential coordinates.
 */
#include "orvaPatchCovariance.h"

#include <vnl/algo/vnl_svd.h>
#include <vnl/algo/vnl_symmetric_eigensystem.h>
#include <vnl/vnl_matrix.h>
#include <vnl/vnl_matrix_fixed.h>
#include <vnl/vnl_vector.h>

#include <algorithm>

namespace orva::aicp
{

namespace
{

/** Points a quadric height field needs to leave residual degrees of freedom. */
constexpr std::size_t QuadricMinimumPoints = 9;

/** Variance of the heights h_k about the least-squares fit of the given basis functions of (u, v). */
double HeightResidualVariance(const std::vector<double> & u, const std::vector<double> & v, const std::vector<double> & h,
                              bool quadric)
{
  const std::size_t count = h.size();
  const unsigned int terms = quadric ? 6 : 3;
  // A fit with as many coefficients as points leaves nothing to measure, and the unsigned count -
  // terms below would be zero or wrap around. The caller's floor then sets the normal variance.
  if (count <= terms)
  {
    return 0.0;
  }
  vnl_matrix<double> design(static_cast<unsigned int>(count), terms);
  vnl_vector<double> heights(static_cast<unsigned int>(count));
  for (unsigned int k = 0; k < count; ++k)
  {
    design(k, 0) = 1.0;
    design(k, 1) = u[k];
    design(k, 2) = v[k];
    if (quadric)
    {
      design(k, 3) = u[k] * u[k];
      design(k, 4) = u[k] * v[k];
      design(k, 5) = v[k] * v[k];
    }
    heights[k] = h[k];
  }
  vnl_svd<double> svd(design);
  // Points on one line leave the v column near zero. Dropping tiny singular values gives the
  // smallest solution there instead of dividing by them.
  svd.zero_out_relative(1e-10);
  const vnl_vector<double> residual = design * svd.solve(heights) - heights;
  // Dividing by the remaining degrees of freedom offsets the fit's own flexibility: 9 points with
  // a quadric divide by 3, 7 points with a plane by 4.
  return residual.squared_magnitude() / static_cast<double>(count - terms);
}

} // namespace

// The patch must hold at least one point, since the mean divides by its size.
Mat3 PatchCovariance(const std::vector<Vec3> & patch, double minimumRatio)
{
  Vec3 mean;
  for (const Vec3 & p : patch)
  {
    mean += p;
  }
  mean *= 1.0 / static_cast<double>(patch.size());
  Mat3 scatter;
  for (const Vec3 & p : patch)
  {
    scatter += Outer(p - mean, p - mean);
  }
  scatter *= 1.0 / static_cast<double>(patch.size());

  // Eigenvalues in ascending order: column 0 is the normal, columns 2 and 1 the tangents.
  vnl_symmetric_eigensystem<double> eigen(CopyMatrix3<vnl_matrix_fixed<double, 3, 3>>(scatter).as_matrix());
  const double largest = eigen.D(2, 2);
  // Coinciding points have no spread and no axes; the zero matrix tells the caller so. The negated
  // test also catches NaN.
  if (!(largest > 0.0))
  {
    return Mat3{};
  }
  std::vector<double> u(patch.size());
  std::vector<double> v(patch.size());
  std::vector<double> h(patch.size());
  for (std::size_t k = 0; k < patch.size(); ++k)
  {
    const Vec3 d = patch[k] - mean;
    u[k] = d[0] * eigen.V(0, 2) + d[1] * eigen.V(1, 2) + d[2] * eigen.V(2, 2);
    v[k] = d[0] * eigen.V(0, 1) + d[1] * eigen.V(1, 1) + d[2] * eigen.V(2, 1);
    h[k] = d[0] * eigen.V(0, 0) + d[1] * eigen.V(1, 0) + d[2] * eigen.V(2, 0);
  }
  // With a ratio of 0.05 and a largest variance of 4 the floor is 0.2, so a residual variance of
  // 0.01 becomes 0.2.
  const double floor = minimumRatio * largest;
  eigen.D(0, 0) = std::max(HeightResidualVariance(u, v, h, patch.size() >= QuadricMinimumPoints), floor);
  // Points on one line have no second tangential spread, so this variance needs the floor too.
  eigen.D(1, 1) = std::max(eigen.D(1, 1), floor);
  // Multiplies the axes with the changed eigenvalues, V D V^T.
  return CopyMatrix3<Mat3>(eigen.recompose());
}

} // namespace orva::aicp
