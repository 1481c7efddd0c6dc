/*
 * Computes the best rigid or similarity transform between corresponding points and applies such
 * transforms to packed x, y, z triples. FitLandmarks gathers all its sums in one pass, gets the
 * rotation from BestRotation, then sets the scale and last the translation, which depends on both.
 * BestRotation goes through a unit quaternion and can also be called alone with a ready
 * cross-covariance. No state is kept between calls.
 */
#include "MeshScalerLandmarkFit.h"

#include <vtkMath.h>

#include <cmath>

namespace meshscaler
{
namespace
{

void Centroid(const double * xyz, std::size_t count, double centroid[3])
{
  double sum[3] = { 0, 0, 0 };
  for (std::size_t i = 0; i < count; ++i)
  {
    for (int c = 0; c < 3; ++c)
    {
      sum[c] += xyz[3 * i + c];
    }
  }
  for (int c = 0; c < 3; ++c)
  {
    // An empty set gets the origin as its centroid instead of 0/0, so Spread returns 0 for it.
    centroid[c] = count ? sum[c] / static_cast<double>(count) : 0.0;
  }
}

double Dot(const double a[3], const double b[3])
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

/** The unit quaternion (w, x, y, z) of the rotation that best turns the centred source onto the
 *  centred target: the eigenvector of the largest eigenvalue of the symmetric 4x4 matrix built
 *  from the cross-covariance m[a][b] = sum of source_a * target_b. */
void BestRotationQuaternion(const double m[3][3], double q[4])
{
  const double sxx = m[0][0], sxy = m[0][1], sxz = m[0][2];
  const double syx = m[1][0], syy = m[1][1], syz = m[1][2];
  const double szx = m[2][0], szy = m[2][1], szz = m[2][2];
  // A quarter turn about z, taking (1,0,0) to (0,1,0) and (0,1,0) to (-1,0,0), has sxy = 1 and syx
  // = -1. Only n[0][3] and n[3][0] are then nonzero, both 2, so the largest eigenvalue is 2 with
  // the eigenvector (1,0,0,1) before normalising: w = z.
  double n[4][4] = {
    { sxx + syy + szz, syz - szy, szx - sxz, sxy - syx },
    { syz - szy, sxx - syy - szz, sxy + syx, szx + sxz },
    { szx - sxz, sxy + syx, -sxx + syy - szz, syz + szy },
    { sxy - syx, szx + sxz, syz + szy, -sxx - syy + szz },
  };
  double vectors[4][4];
  double values[4];
  double * nRows[4] = { n[0], n[1], n[2], n[3] };
  double * vectorRows[4] = { vectors[0], vectors[1], vectors[2], vectors[3] };
  // Eigenvalues come sorted from the largest down; the eigenvectors are the columns.
  if (!vtkMath::JacobiN(nRows, 4, values, vectorRows))
  {
    q[0] = 1.0;
    q[1] = q[2] = q[3] = 0.0;
    return;
  }
  double length = 0.0;
  for (int k = 0; k < 4; ++k)
  {
    q[k] = vectors[k][0];
    length += q[k] * q[k];
  }
  length = std::sqrt(length);
  for (int k = 0; k < 4; ++k)
  {
    // Unit length is needed because QuaternionToRotation does not normalise. A length of zero or
    // NaN fails the test and gives the identity.
    q[k] = length > 0 ? q[k] / length : (k == 0 ? 1.0 : 0.0);
  }
}

// A quaternion of length L would give a matrix scaled by L * L. Every term is a product of two
// components, so q and -q give the same rotation and the sign of the eigenvector does not matter.
void QuaternionToRotation(const double q[4], double r[3][3])
{
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  r[0][0] = w * w + x * x - y * y - z * z;
  r[0][1] = 2 * (x * y - w * z);
  r[0][2] = 2 * (x * z + w * y);
  r[1][0] = 2 * (x * y + w * z);
  r[1][1] = w * w - x * x + y * y - z * z;
  r[1][2] = 2 * (y * z - w * x);
  r[2][0] = 2 * (x * z - w * y);
  r[2][1] = 2 * (y * z + w * x);
  r[2][2] = w * w - x * x - y * y + z * z;
}

} // namespace

void LandmarkTransform::Apply(const double in[3], double out[3]) const
{
  // The result is built in a local array so that `in` and `out` may be the same array.
  double p[3];
  for (int r = 0; r < 3; ++r)
  {
    p[r] = scale * (rotation[r][0] * in[0] + rotation[r][1] * in[1] + rotation[r][2] * in[2]) + translation[r];
  }
  out[0] = p[0];
  out[1] = p[1];
  out[2] = p[2];
}

void LandmarkTransform::ApplyInPlace(double * xyz, std::size_t count) const
{
  double a[3][3];
  for (int r = 0; r < 3; ++r)
  {
    for (int c = 0; c < 3; ++c)
    {
      a[r][c] = scale * rotation[r][c];
    }
  }
  for (std::size_t i = 0; i < count; ++i)
  {
    double * p = xyz + 3 * i;
    // All three coordinates are read before any is overwritten, since each output needs all of
    // them.
    const double x = p[0], y = p[1], z = p[2];
    p[0] = a[0][0] * x + a[0][1] * y + a[0][2] * z + translation[0];
    p[1] = a[1][0] * x + a[1][1] * y + a[1][2] * z + translation[1];
    p[2] = a[2][0] * x + a[2][1] * y + a[2][2] * z + translation[2];
  }
}

LandmarkTransform LandmarkTransform::ScaledAboutOrigin(double factor) const
{
  LandmarkTransform scaled = *this;
  scaled.scale *= factor;
  // factor * (s * R * x + t) is (factor * s) * R * x + factor * t, so the translation must grow
  // too. Scale 2 and translation (1,0,0) with factor 3 become 6 and (3,0,0).
  for (double & t : scaled.translation)
  {
    t *= factor;
  }
  return scaled;
}

LandmarkTransform FitLandmarks(const double * source, const double * target, std::size_t count, LandmarkMode mode)
{
  LandmarkTransform fit;
  // This must come before the first points are read below; no points give the identity transform.
  if (count == 0)
  {
    return fit;
  }
  // One pass over both point sets. The sums are taken relative to the first point of each set,
  // which lies within the shape, so that removing the centroids afterwards loses no precision to
  // a shape that sits far from the origin.
  const double sourceOrigin[3] = { source[0], source[1], source[2] };
  const double targetOrigin[3] = { target[0], target[1], target[2] };
  double sourceSum[3] = { 0, 0, 0 };
  double targetSum[3] = { 0, 0, 0 };
  double m[3][3] = { { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } };
  double sourceSquares = 0.0;
  double targetSquares = 0.0;
  for (std::size_t i = 0; i < count; ++i)
  {
    double s[3];
    double t[3];
    for (int c = 0; c < 3; ++c)
    {
      s[c] = source[3 * i + c] - sourceOrigin[c];
      t[c] = target[3 * i + c] - targetOrigin[c];
      sourceSum[c] += s[c];
      targetSum[c] += t[c];
    }
    for (int a = 0; a < 3; ++a)
    {
      for (int b = 0; b < 3; ++b)
      {
        m[a][b] += s[a] * t[b];
      }
    }
    sourceSquares += s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    targetSquares += t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
  }
  const double n = static_cast<double>(count);
  double sourceShift[3];
  double targetShift[3];
  double sourceCentre[3];
  double targetCentre[3];
  for (int c = 0; c < 3; ++c)
  {
    sourceShift[c] = sourceSum[c] / n;
    targetShift[c] = targetSum[c] / n;
    sourceCentre[c] = sourceOrigin[c] + sourceShift[c];
    targetCentre[c] = targetOrigin[c] + targetShift[c];
  }
  for (int a = 0; a < 3; ++a)
  {
    for (int b = 0; b < 3; ++b)
    {
      // Subtracting n times the product of the means centres the sums afterwards. Along one axis,
      // s = 0, 2 and t = 0, 4 sum to 8; minus 2 * 1 * 2 this leaves 4, the same as (-1)(-2) +
      // (1)(2).
      m[a][b] -= n * sourceShift[a] * targetShift[b];
    }
  }
  const double sourceSpread = sourceSquares - n * Dot(sourceShift, sourceShift);
  const double targetSpread = targetSquares - n * Dot(targetShift, targetShift);

  BestRotation(m, fit.rotation);
  // A zero source spread would divide by zero and a zero target spread would collapse the shape,
  // so the scale then stays 1. Rounding can leave a spread slightly negative, hence the test for
  // above zero.
  if (mode == LandmarkMode::Similarity && sourceSpread > 0.0 && targetSpread > 0.0)
  {
    fit.scale = std::sqrt(targetSpread / sourceSpread);
  }
  double movedCentre[3];
  // Rotation and scale must be final and the translation still zero here, so that the remaining
  // difference of the centres is the whole translation.
  fit.Apply(sourceCentre, movedCentre);
  for (int c = 0; c < 3; ++c)
  {
    fit.translation[c] = targetCentre[c] - movedCentre[c];
  }
  return fit;
}

// A positive factor on m changes the eigenvalues but not the eigenvectors, so a sum over the
// points and a mean give the same rotation.
void BestRotation(const double m[3][3], double r[3][3])
{
  double q[4];
  BestRotationQuaternion(m, q);
  QuaternionToRotation(q, r);
}

// The result is a sum, not a mean, so it grows with the number of points: x = 0 and x = 2 give 1 +
// 1 = 2.
double Spread(const double * xyz, std::size_t count)
{
  double centre[3];
  Centroid(xyz, count, centre);
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i)
  {
    for (int c = 0; c < 3; ++c)
    {
      const double d = xyz[3 * i + c] - centre[c];
      sum += d * d;
    }
  }
  return sum;
}

} // namespace meshscaler
