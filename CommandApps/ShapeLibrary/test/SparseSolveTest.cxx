/*
 * Checks the sparse least-squares solver against a dense reference solution, and the local
 * similarity fit against a known transform. The solver tests draw stacked matrices and right-hand
 * sides from seeded generators, so a run can be repeated as long as the order of the draws stays
 * the same. They cover reuse of the analysis, the two failure messages and the untouched solution
 * after a failure. The fit test maps points by known parameters and expects those parameters back.
 */
#include "tolvCSparseLeastSquares.h"
#include "tolvLocalSimilarityFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

using tolv::CoordinateRows;
using tolv::CSparseLeastSquares;
using tolv::SparseMatrixType;

namespace
{

/** [L ; I] with L an n x n matrix of random values on a random pattern (a diagonal plus
 *  `perRow` columns per row). */
SparseMatrixType RandomStackedMatrix(std::size_t n, std::size_t perRow, std::mt19937 & random)
{
  std::uniform_int_distribution<std::size_t> column(0, n - 1);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  SparseMatrixType top(n, n);
  for (std::size_t r = 0; r < n; ++r)
  {
    top(r, r) = 1.0;
    for (std::size_t k = 0; k < perRow; ++k)
    {
      // A drawn column may repeat or fall on the diagonal, and the later value then replaces the
      // earlier one. A row therefore holds between 1 and perRow + 1 entries, not a fixed number.
      top(r, column(random)) = value(random);
    }
  }
  return tolv::StackWithIdentity(top);
}

CoordinateRows RandomRows(std::size_t count, std::mt19937 & random)
{
  std::uniform_real_distribution<double> value(-10.0, 10.0);
  CoordinateRows rows(count);
  for (auto & row : rows)
  {
    row = { value(random), value(random), value(random) };
  }
  return rows;
}

/** The solution of AᵀA X = AᵀR by dense Gaussian elimination with partial pivoting. */
CoordinateRows DenseLeastSquares(const SparseMatrixType & A, const CoordinateRows & R)
{
  const std::size_t n = A.size2();
  // Each row holds a row of AᵀA followed by the three right-hand sides of AᵀR, so one elimination
  // serves x, y and z together.
  std::vector<std::vector<double>> N(n, std::vector<double>(n + 3, 0.0));
  for (std::size_t r = 0; r < A.size1(); ++r)
  {
    for (std::size_t i = 0; i < n; ++i)
    {
      const double a = A(r, i);
      if (a == 0.0)
      {
        continue;
      }
      for (std::size_t j = 0; j < n; ++j)
      {
        N[i][j] += a * A(r, j);
      }
      for (int c = 0; c < 3; ++c)
      {
        N[i][n + c] += a * R[r][c];
      }
    }
  }
  // No pivot is tested for zero, so A must have full column rank. Swapping whole rows carries the
  // right-hand sides along.
  for (std::size_t k = 0; k < n; ++k)
  {
    std::size_t pivot = k;
    for (std::size_t r = k + 1; r < n; ++r)
    {
      if (std::abs(N[r][k]) > std::abs(N[pivot][k]))
      {
        pivot = r;
      }
    }
    std::swap(N[k], N[pivot]);
    for (std::size_t r = k + 1; r < n; ++r)
    {
      const double factor = N[r][k] / N[k][k];
      for (std::size_t c = k; c < n + 3; ++c)
      {
        N[r][c] -= factor * N[k][c];
      }
    }
  }
  CoordinateRows X(n);
  // Back substitution runs from n - 1 down to 0; the test before the decrement keeps the unsigned
  // index from wrapping.
  for (std::size_t k = n; k-- > 0;)
  {
    for (int c = 0; c < 3; ++c)
    {
      double value = N[k][n + c];
      for (std::size_t m = k + 1; m < n; ++m)
      {
        value -= N[k][m] * X[m][c];
      }
      X[k][c] = value / N[k][k];
    }
  }
  return X;
}

void ExpectRowsNear(const CoordinateRows & actual, const CoordinateRows & expected, double tolerance)
{
  // A size mismatch leaves this helper before the loop could index past the shorter list; the
  // calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
  {
    for (int c = 0; c < 3; ++c)
    {
      EXPECT_NEAR(actual[i][c], expected[i][c], tolerance) << "row " << i << ", column " << c;
    }
  }
}

} // namespace

TEST(SparseLeastSquaresTest, SolvesTheNormalEquationsAndKeepsTheAnalysisWhileThePatternStays)
{
  std::mt19937 random(7);
  CSparseLeastSquares solver;
  const SparseMatrixType A = RandomStackedMatrix(60, 4, random);
  for (int round = 0; round < 2; ++round)
  {
    SCOPED_TRACE(round);
    // Same pattern, new values.
    SparseMatrixType values(A);
    // Scaling changes no index, so the pattern stays: the factor is 1.0 in round 0 and 1.5 in
    // round 1.
    for (auto & v : values.value_data())
    {
      v *= 1.0 + 0.5 * round;
    }
    const CoordinateRows R = RandomRows(A.size1(), random);
    // X starts from random values, so the comparison also shows that the result does not depend on
    // what X held before.
    CoordinateRows X = RandomRows(A.size2(), random);
    solver.Solve(values, R, X);
    EXPECT_EQ(solver.GetLastAnalysisReused(), round == 1);
    ExpectRowsNear(X, DenseLeastSquares(values, R), 1e-9);
  }
  // Another pattern: analysed anew.
  const SparseMatrixType B = RandomStackedMatrix(60, 5, random);
  const CoordinateRows R = RandomRows(B.size1(), random);
  CoordinateRows X(B.size2(), { 0.0, 0.0, 0.0 });
  solver.Solve(B, R, X);
  EXPECT_FALSE(solver.GetLastAnalysisReused());
  ExpectRowsNear(X, DenseLeastSquares(B, R), 1e-9);
  EXPECT_GT(solver.GetTimes().factorization, 0.0);
}

TEST(SparseLeastSquaresTest, FailuresThrowAndLeaveTheSolutionAlone)
{
  std::mt19937 random(11);
  SparseMatrixType singular = RandomStackedMatrix(20, 3, random);
  // The entries stay stored with value zero, those of the identity block included, so AᵀA is zero
  // and cannot be factorized as positive definite.
  std::fill(singular.value_data().begin(), singular.value_data().end(), 0.0);
  SparseMatrixType notFinite = RandomStackedMatrix(20, 3, random);
  notFinite.value_data()[5] = std::numeric_limits<double>::infinity();
  for (const auto & [name, A] : { std::pair{ "not positive definite", singular }, std::pair{ "not finite", notFinite } })
  {
    SCOPED_TRACE(name);
    CSparseLeastSquares solver;
    const CoordinateRows start = RandomRows(A.size2(), random);
    CoordinateRows X = start;
    try
    {
      solver.Solve(A, RandomRows(A.size1(), random), X);
      // This failure does not end the test, so X is still compared with its start values below.
      ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error & failure)
    {
      EXPECT_NE(std::string(failure.what()).find(name), std::string::npos) << failure.what();
    }
    EXPECT_EQ(X, start);
  }
}

TEST(LocalSimilarityFitTest, RecoversASimilarityExactlyAndRefusesGroupsThatDoNotFixIt)
{
  tolv::LocalSimilarity truth;
  truth.scale = 1.2;
  truth.rotation = { 0.01, -0.02, 0.03 };
  truth.translation = { 1.0, 2.0, -3.0 };
  const auto m = truth.AffineParameters();
  const CoordinateRows from = { { 50, 60, 70 }, { 51, 60, 70 }, { 50, 61.5, 70 }, { 50, 60, 69 },
                                { 49, 59, 71 }, { 52, 62, 72 }, { 54, 68, 76 },   { 53, 63, 73 } };
  CoordinateRows to(from.size());
  for (std::size_t v = 0; v < from.size(); ++v)
  {
    for (int r = 0; r < 3; ++r)
    {
      // The parameters are a 3 x 3 matrix row by row in m[0] to m[8], then the offset in m[9] to
      // m[11].
      to[v][r] = m[3 * r] * from[v][0] + m[3 * r + 1] * from[v][1] + m[3 * r + 2] * from[v][2] + m[9 + r];
    }
  }
  const int all[] = { 0, 1, 2, 3, 4, 5 };
  tolv::LocalSimilarity fit;
  ASSERT_TRUE(tolv::FitLocalSimilarity(all, 6, from, to, fit));
  EXPECT_NEAR(fit.scale, truth.scale, 1e-10);
  for (int k = 0; k < 3; ++k)
  {
    EXPECT_NEAR(fit.rotation[k], truth.rotation[k], 1e-10);
    // An error of 1e-10 in the linear part shifts a coordinate near 70 by about 7e-9, hence the
    // wider bound for the translation.
    EXPECT_NEAR(fit.translation[k], truth.translation[k], 1e-8);
  }

  // Two points, three on one line (0, 5 and 7 lie on the line along (1, 1, 1)), one point.
  const int twoPoints[] = { 0, 5 };
  const int onALine[] = { 7, 0, 5 };
  const int single[] = { 3 };
  // The arrays decay to pointers inside the pairs, so each count has to travel with its group.
  // Points on one line leave the turn about that line open.
  for (const auto & [group, count] : { std::pair{ twoPoints, 2 }, std::pair{ onALine, 3 }, std::pair{ single, 1 } })
  {
    tolv::LocalSimilarity untouched;
    untouched.scale = 7.0;
    EXPECT_FALSE(tolv::FitLocalSimilarity(group, count, from, to, untouched)) << count << " points";
    EXPECT_EQ(untouched.scale, 7.0);
  }
}
