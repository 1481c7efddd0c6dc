#include "tolvLocalSimilarityFit.h"

#include <cmath>

namespace tolv
{
namespace
{

constexpr int Unknowns = 7;

/** Pivots of the unit-diagonal normal matrix below this mean the group leaves a direction of the
 *  parameters (nearly) free: collinear or too few points. */
constexpr double SmallestScaledPivot = 1e-10;

/** Solves the symmetric positive definite system N p = b in place (p returned in b); false when a
 *  pivot is not clearly positive. Only the upper triangle of N is read. */
bool SolveByCholesky(double (&N)[Unknowns][Unknowns], double (&b)[Unknowns])
{
  // Scale to a unit diagonal: N' = D N D, D = diag(1 / sqrt(N_kk)).
  double scale[Unknowns];
  for (int k = 0; k < Unknowns; ++k)
  {
    if (!(N[k][k] > 0.0) || !std::isfinite(N[k][k]))
    {
      return false;
    }
    scale[k] = 1.0 / std::sqrt(N[k][k]);
  }
  double U[Unknowns][Unknowns] = {};
  for (int r = 0; r < Unknowns; ++r)
  {
    for (int c = r; c < Unknowns; ++c)
    {
      U[r][c] = N[r][c] * scale[r] * scale[c];
    }
  }
  // N' = Uᵀ U, U upper triangular.
  for (int k = 0; k < Unknowns; ++k)
  {
    double pivot = U[k][k];
    for (int m = 0; m < k; ++m)
    {
      pivot -= U[m][k] * U[m][k];
    }
    if (!(pivot > SmallestScaledPivot))
    {
      return false;
    }
    U[k][k] = std::sqrt(pivot);
    for (int c = k + 1; c < Unknowns; ++c)
    {
      double value = U[k][c];
      for (int m = 0; m < k; ++m)
      {
        value -= U[m][k] * U[m][c];
      }
      U[k][c] = value / U[k][k];
    }
  }
  double y[Unknowns];
  for (int k = 0; k < Unknowns; ++k)
  {
    double value = b[k] * scale[k];
    for (int m = 0; m < k; ++m)
    {
      value -= U[m][k] * y[m];
    }
    y[k] = value / U[k][k];
  }
  for (int k = Unknowns - 1; k >= 0; --k)
  {
    double value = y[k];
    for (int m = k + 1; m < Unknowns; ++m)
    {
      value -= U[k][m] * y[m];
    }
    y[k] = value / U[k][k];
  }
  for (int k = 0; k < Unknowns; ++k)
  {
    b[k] = y[k] * scale[k];
    if (!std::isfinite(b[k]))
    {
      return false;
    }
  }
  return true;
}

} // namespace

std::array<double, 12> LocalSimilarity::AffineParameters() const
{
  const double s = scale;
  const auto & h = rotation;
  const auto & t = translation;
  return { s, -h[2], h[1], h[2], s, -h[0], -h[1], h[0], s, t[0], t[1], t[2] };
}

bool FitLocalSimilarity(const int * group, std::size_t count, const CoordinateRows & from, const CoordinateRows & to,
                        LocalSimilarity & result)
{
  if (count == 0)
  {
    return false;
  }
  const auto & centre = from[group[0]];
  double N[Unknowns][Unknowns] = {};
  double b[Unknowns] = {};
  for (std::size_t member = 0; member < count; ++member)
  {
    const auto & p = from[group[member]];
    const auto & q = to[group[member]];
    const double P[3] = { p[0] - centre[0], p[1] - centre[1], p[2] - centre[2] };
    const double Q[3] = { q[0] - centre[0], q[1] - centre[1], q[2] - centre[2] };
    // The three rows of the member, unknowns (s, h1, h2, h3, tx, ty, tz).
    const double rows[3][Unknowns] = { { P[0], 0.0, P[2], -P[1], 1.0, 0.0, 0.0 },
                                       { P[1], -P[2], 0.0, P[0], 0.0, 1.0, 0.0 },
                                       { P[2], P[1], -P[0], 0.0, 0.0, 0.0, 1.0 } };
    for (int e = 0; e < 3; ++e)
    {
      for (int r = 0; r < Unknowns; ++r)
      {
        if (rows[e][r] == 0.0)
        {
          continue;
        }
        for (int c = r; c < Unknowns; ++c)
        {
          N[r][c] += rows[e][r] * rows[e][c];
        }
        b[r] += rows[e][r] * Q[e];
      }
    }
  }
  if (!SolveByCholesky(N, b))
  {
    return false;
  }
  LocalSimilarity fit;
  fit.scale = b[0];
  fit.rotation = { b[1], b[2], b[3] };
  // Back from centred coordinates: x -> M (x - c) + t' + c = M x + (t' + c - M c).
  const std::array<double, 12> m = fit.AffineParameters();
  for (int r = 0; r < 3; ++r)
  {
    const double mc = m[3 * r] * centre[0] + m[3 * r + 1] * centre[1] + m[3 * r + 2] * centre[2];
    fit.translation[r] = b[4 + r] + centre[r] - mc;
  }
  result = fit;
  return true;
}

} // namespace tolv
