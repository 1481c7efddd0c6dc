#ifndef orvaAnisotropicMath_h
#define orvaAnisotropicMath_h

#include <cmath>

/** Small fixed-size types that the anisotropic registration runs in its inner loops: points,
 *  symmetric 3 x 3 matrices (covariances and their sums), rotations and rigid transforms. All
 *  inline, so that the loops over thousands of points pay for no calls. */
namespace orva::aicp
{

struct Vec3
{
  double v[3] = { 0.0, 0.0, 0.0 };

  Vec3() = default;
  Vec3(double x, double y, double z)
    : v{ x, y, z }
  {
  }
  double & operator[](unsigned int i) { return v[i]; }
  double operator[](unsigned int i) const { return v[i]; }
  double * data() { return v; }
  const double * data() const { return v; }

  Vec3 & operator+=(const Vec3 & o)
  {
    v[0] += o.v[0];
    v[1] += o.v[1];
    v[2] += o.v[2];
    return *this;
  }
  Vec3 & operator-=(const Vec3 & o)
  {
    v[0] -= o.v[0];
    v[1] -= o.v[1];
    v[2] -= o.v[2];
    return *this;
  }
  Vec3 & operator*=(double f)
  {
    v[0] *= f;
    v[1] *= f;
    v[2] *= f;
    return *this;
  }
  double SquaredNorm() const { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }
  double Norm() const { return std::sqrt(this->SquaredNorm()); }
};

inline Vec3 operator+(Vec3 a, const Vec3 & b)
{
  return a += b;
}
inline Vec3 operator-(Vec3 a, const Vec3 & b)
{
  return a -= b;
}
inline Vec3 operator*(double f, Vec3 a)
{
  return a *= f;
}
inline double Dot(const Vec3 & a, const Vec3 & b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

/** A 3 x 3 matrix, row by row. */
struct Mat3
{
  double m[9] = { 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 };

  static Mat3 Identity()
  {
    Mat3 i;
    i.m[0] = i.m[4] = i.m[8] = 1.0;
    return i;
  }
  double & operator()(unsigned int r, unsigned int c) { return m[3 * r + c]; }
  double operator()(unsigned int r, unsigned int c) const { return m[3 * r + c]; }

  Mat3 & operator+=(const Mat3 & o)
  {
    for (unsigned int k = 0; k < 9; ++k)
    {
      m[k] += o.m[k];
    }
    return *this;
  }
  Mat3 & operator*=(double f)
  {
    for (double & e : m)
    {
      e *= f;
    }
    return *this;
  }
  Mat3 Transposed() const
  {
    Mat3 t;
    for (unsigned int r = 0; r < 3; ++r)
    {
      for (unsigned int c = 0; c < 3; ++c)
      {
        t(c, r) = (*this)(r, c);
      }
    }
    return t;
  }
  double Trace() const { return m[0] + m[4] + m[8]; }
};

inline Mat3 operator+(Mat3 a, const Mat3 & b)
{
  return a += b;
}
inline Mat3 operator*(double f, Mat3 a)
{
  return a *= f;
}

inline Vec3 operator*(const Mat3 & a, const Vec3 & x)
{
  return { a.m[0] * x[0] + a.m[1] * x[1] + a.m[2] * x[2], a.m[3] * x[0] + a.m[4] * x[1] + a.m[5] * x[2],
           a.m[6] * x[0] + a.m[7] * x[1] + a.m[8] * x[2] };
}

inline Mat3 operator*(const Mat3 & a, const Mat3 & b)
{
  Mat3 p;
  for (unsigned int r = 0; r < 3; ++r)
  {
    for (unsigned int c = 0; c < 3; ++c)
    {
      p(r, c) = a(r, 0) * b(0, c) + a(r, 1) * b(1, c) + a(r, 2) * b(2, c);
    }
  }
  return p;
}

/** a b^T. */
inline Mat3 Outer(const Vec3 & a, const Vec3 & b)
{
  Mat3 m;
  for (unsigned int r = 0; r < 3; ++r)
  {
    for (unsigned int c = 0; c < 3; ++c)
    {
      m(r, c) = a[r] * b[c];
    }
  }
  return m;
}

/** A copy of a 3 x 3 matrix of any kind that reads and writes its elements as m(r, c) (ours,
 *  ITK's, vnl's fixed-size ones) into one of another kind. */
template <typename To, typename From>
To CopyMatrix3(const From & from)
{
  To to;
  for (unsigned int r = 0; r < 3; ++r)
  {
    for (unsigned int c = 0; c < 3; ++c)
    {
      to(r, c) = from(r, c);
    }
  }
  return to;
}

/** [v]x, the matrix of the cross product v x (.). */
inline Mat3 CrossMatrix(const Vec3 & v)
{
  Mat3 m;
  m(0, 1) = -v[2];
  m(0, 2) = v[1];
  m(1, 0) = v[2];
  m(1, 2) = -v[0];
  m(2, 0) = -v[1];
  m(2, 1) = v[0];
  return m;
}

/** x -> R x + t. */
struct RigidTransform
{
  Mat3 rotation = Mat3::Identity();
  Vec3 translation;

  Vec3 Apply(const Vec3 & point) const { return rotation * point + translation; }
};

/** R S R^T. */
inline Mat3 RotateCovariance(const Mat3 & rotation, const Mat3 & covariance)
{
  return rotation * covariance * rotation.Transposed();
}

/** Determinant and the upper cofactors of a symmetric matrix (its adjugate, which is symmetric). */
struct SymmetricAdjugate
{
  double c00, c01, c02, c11, c12, c22, determinant;

  explicit SymmetricAdjugate(const Mat3 & a)
    : c00(a(1, 1) * a(2, 2) - a(1, 2) * a(1, 2))
    , c01(a(0, 2) * a(1, 2) - a(0, 1) * a(2, 2))
    , c02(a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1))
    , c11(a(0, 0) * a(2, 2) - a(0, 2) * a(0, 2))
    , c12(a(0, 1) * a(0, 2) - a(0, 0) * a(1, 2))
    , c22(a(0, 0) * a(1, 1) - a(0, 1) * a(0, 1))
    , determinant(a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02)
  {
  }
};

/** e^T A^-1 e for a symmetric positive definite A. */
inline double InverseQuadraticForm(const Mat3 & a, const Vec3 & e)
{
  const SymmetricAdjugate adj(a);
  const double numerator = adj.c00 * e[0] * e[0] + adj.c11 * e[1] * e[1] + adj.c22 * e[2] * e[2] +
                           2.0 * (adj.c01 * e[0] * e[1] + adj.c02 * e[0] * e[2] + adj.c12 * e[1] * e[2]);
  return numerator / adj.determinant;
}

/** A^-1 for a symmetric positive definite A. */
inline Mat3 SymmetricInverse(const Mat3 & a)
{
  const SymmetricAdjugate adj(a);
  const double f = 1.0 / adj.determinant;
  Mat3 inverse;
  inverse(0, 0) = adj.c00 * f;
  inverse(1, 1) = adj.c11 * f;
  inverse(2, 2) = adj.c22 * f;
  inverse(0, 1) = inverse(1, 0) = adj.c01 * f;
  inverse(0, 2) = inverse(2, 0) = adj.c02 * f;
  inverse(1, 2) = inverse(2, 1) = adj.c12 * f;
  return inverse;
}

/** The rotation exp([w]x): by the angle |w| about the axis w (Rodrigues' formula). */
inline Mat3 RotationFromVector(const Vec3 & w)
{
  const double angle = w.Norm();
  Mat3 rotation = Mat3::Identity();
  if (angle == 0.0)
  {
    return rotation;
  }
  const Mat3 cross = CrossMatrix((1.0 / angle) * w);
  return rotation + std::sin(angle) * cross + (1.0 - std::cos(angle)) * (cross * cross);
}

} // namespace orva::aicp

#endif
