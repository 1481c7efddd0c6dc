#ifndef AnisotropicTestSupport_h
#define AnisotropicTestSupport_h

#include "orvaAnisotropicMath.h"
#include "orvaException.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace orva::aicp::testing
{

/** Random points, rotations and covariances, the same on every run. */
class RandomGeometry
{
public:
  explicit RandomGeometry(unsigned int seed = 7)
    : m_Random(seed)
  {
  }

  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_Random); }
  double Gaussian(double sigma) { return std::normal_distribution<double>(0.0, sigma)(m_Random); }

  Vec3 Point(const Vec3 & centre, double halfSide)
  {
    return centre + Vec3(Uniform(-halfSide, halfSide), Uniform(-halfSide, halfSide), Uniform(-halfSide, halfSide));
  }
  /** A rotation about a random axis by an angle of up to `maximumAngle` radians. */
  Mat3 Rotation(double maximumAngle)
  {
    Vec3 axis(Gaussian(1.0), Gaussian(1.0), Gaussian(1.0));
    return RotationFromVector((Uniform(0.0, maximumAngle) / axis.Norm()) * axis);
  }
  /** U diag(variances) U^T with a random rotation U. */
  Mat3 Covariance(const Vec3 & variances)
  {
    Mat3 diagonal;
    for (unsigned int k = 0; k < 3; ++k)
    {
      diagonal(k, k) = variances[k];
    }
    return RotateCovariance(Rotation(3.14159), diagonal);
  }
  /** A covariance with random variances between `least` and `largest`. */
  Mat3 Covariance(double least, double largest)
  {
    return Covariance(Vec3(Uniform(least, largest), Uniform(least, largest), Uniform(least, largest)));
  }

private:
  std::mt19937 m_Random;
};

/** The angle of R_a R_b^T, in degrees. */
inline double AngleBetweenDegrees(const Mat3 & a, const Mat3 & b)
{
  const Mat3 d = a * b.Transposed();
  const double cosine = (d.Trace() - 1.0) / 2.0;
  const double sine = 0.5 * Vec3(d(2, 1) - d(1, 2), d(0, 2) - d(2, 0), d(1, 0) - d(0, 1)).Norm();
  return std::atan2(sine, cosine) * 180.0 / 3.14159265358979323846;
}

inline double Determinant(const Mat3 & m)
{
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

/** Whether m is a rotation: R R^T = I and det R = +1. */
inline bool IsRotation(const Mat3 & m)
{
  const Mat3 product = m * m.Transposed();
  for (unsigned int r = 0; r < 3; ++r)
  {
    for (unsigned int c = 0; c < 3; ++c)
    {
      if (std::abs(product(r, c) - (r == c ? 1.0 : 0.0)) > 1e-12)
      {
        return false;
      }
    }
  }
  return std::abs(Determinant(m) - 1.0) < 1e-12;
}

/** Expects `call` to throw an orva::Exception whose description holds `message`. */
template <typename Call>
void ExpectRefusal(Call call, const std::string & message)
{
  try
  {
    call();
    ADD_FAILURE() << "no exception; expected one saying \"" << message << '"';
  }
  catch (const orva::Exception & error)
  {
    EXPECT_NE(std::string(error.GetDescription()).find(message), std::string::npos) << error.GetDescription();
  }
}

} // namespace orva::aicp::testing

#endif
