/*
 * Aligns a population by working on small matrices instead of points. The constructor reads the
 * vertices once and reduces them to centroids and a table of 3x3 products, Iterate improves the
 * rotations from that table alone, and MoveModels finally writes the result into the points. The
 * vertices must therefore keep their positions between construction and MoveModels, and a second
 * MoveModels would turn models that are already turned.
 */
#include "MeshScalerGeneralisedProcrustes.h"

#include "MeshScalerLandmarkFit.h"
#include "tolvParallelFor.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace meshscaler
{
namespace
{

using Matrix = GeneralisedProcrustes::Matrix;

Matrix Identity()
{
  return { { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } } };
}

/** a * b, or a * b^T when `transposeB`. */
Matrix Multiply(const Matrix & a, const Matrix & b, bool transposeB)
{
  Matrix c{};
  for (int r = 0; r < 3; ++r)
  {
    for (int k = 0; k < 3; ++k)
    {
      double sum = 0.0;
      for (int m = 0; m < 3; ++m)
      {
        // Column k of b^T is row k of b, so swapping the two indices replaces a separate
        // transpose.
        sum += a[r][m] * (transposeB ? b[k][m] : b[m][k]);
      }
      c[r][k] = sum;
    }
  }
  return c;
}

std::array<double, 3> CentroidOf(const double * xyz, std::size_t count)
{
  std::array<double, 3> sum{};
  for (std::size_t k = 0; k < count; ++k)
  {
    for (int c = 0; c < 3; ++c)
    {
      sum[c] += xyz[3 * k + c];
    }
  }
  for (double & c : sum)
  {
    c /= static_cast<double>(count);
  }
  return sum;
}

/** sum over the vertices of (a_k - ca)(b_k - cb)^T. */
Matrix CentredProduct(const double * a, const std::array<double, 3> & ca, const double * b, const std::array<double, 3> & cb,
                      std::size_t count)
{
  Matrix g{};
  for (std::size_t k = 0; k < count; ++k)
  {
    const double x[3] = { a[3 * k] - ca[0], a[3 * k + 1] - ca[1], a[3 * k + 2] - ca[2] };
    const double y[3] = { b[3 * k] - cb[0], b[3 * k + 1] - cb[1], b[3 * k + 2] - cb[2] };
    for (int r = 0; r < 3; ++r)
    {
      for (int c = 0; c < 3; ++c)
      {
        g[r][c] += x[r] * y[c];
      }
    }
  }
  return g;
}

} // namespace

// The population must not be empty, and the vertex count of its first model is used for every
// model. m_Count is declared before the vectors sized from it, so it is set first.
GeneralisedProcrustes::GeneralisedProcrustes(const Population & population)
  : m_Count(population.models.size())
  , m_Products(m_Count * m_Count)
  , m_Rotations(m_Count, Identity())
{
  const std::size_t vertices = static_cast<std::size_t>(population.models.front()->GetNumberOfPoints());
  std::vector<const double *> points;
  for (const auto & model : population.models)
  {
    points.push_back(Coordinates(model));
    m_Centroids.push_back(CentroidOf(points.back(), vertices));
    for (int c = 0; c < 3; ++c)
    {
      m_MeanCentroid[c] += m_Centroids.back()[c] / static_cast<double>(m_Count);
    }
  }
  // G_ji = G_ij^T: only the pairs i <= j are summed, each on its own, so the result does not
  // depend on how the pairs are shared among threads.
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = 0; i < m_Count; ++i)
  {
    // Starting at j = i includes each model's product with itself. Three models give 6 pairs
    // instead of 9.
    for (std::size_t j = i; j < m_Count; ++j)
    {
      pairs.emplace_back(i, j);
    }
  }
  tolv::ParallelFor(
    pairs.size(),
    [&](std::size_t begin, std::size_t end) {
      for (std::size_t p = begin; p < end; ++p)
      {
        const auto [i, j] = pairs[p];
        const Matrix g = CentredProduct(points[i], m_Centroids[i], points[j], m_Centroids[j], vertices);
        m_Products[i * m_Count + j] = g;
        for (int r = 0; r < 3; ++r)
        {
          // Each pair writes only its own two slots, so the threads need no lock. For i == j both
          // are the same slot, and g is symmetric there.
          for (int c = 0; c < 3; ++c)
          {
            m_Products[j * m_Count + i][c][r] = g[r][c];
          }
        }
      }
    },
    1);
}

void GeneralisedProcrustes::Iterate()
{
  // The new rotations are collected apart so that every model is fitted to the same average.
  // Writing into m_Rotations at once would let later models see a partly updated one.
  std::vector<Matrix> next(m_Count);
  for (std::size_t i = 0; i < m_Count; ++i)
  {
    // The cross-covariance of the turned model i with the centred average.
    Matrix sum{};
    for (std::size_t j = 0; j < m_Count; ++j)
    {
      // x_i x_j^T R_j^T equals x_i (R_j x_j)^T, so this is model i against the turned model j. The
      // sum includes j == i, because a model is part of the average.
      const Matrix term = Multiply(m_Products[i * m_Count + j], m_Rotations[j], true);
      for (int r = 0; r < 3; ++r)
      {
        for (int c = 0; c < 3; ++c)
        {
          sum[r][c] += term[r][c];
        }
      }
    }
    const Matrix crossCovariance = Multiply(m_Rotations[i], sum, false);
    double m[3][3];
    for (int r = 0; r < 3; ++r)
    {
      for (int c = 0; c < 3; ++c)
      {
        m[r][c] = crossCovariance[r][c] / static_cast<double>(m_Count);
      }
    }
    double q[3][3];
    BestRotation(m, q);
    const Matrix turn = { { { q[0][0], q[0][1], q[0][2] }, { q[1][0], q[1][1], q[1][2] }, { q[2][0], q[2][1], q[2][2] } } };
    // The fit starts from the model as already turned, so the new turn goes on the left of the
    // accumulated rotation.
    next[i] = Multiply(turn, m_Rotations[i], false);
  }
  m_Rotations = std::move(next);
  m_Iterated = true;
}

void GeneralisedProcrustes::MoveModels(Population & population) const
{
  // Without an iteration the models stay exactly where they are. Going on would still shift them
  // to the mean centroid.
  if (!m_Iterated)
  {
    return;
  }
  const std::size_t vertices = static_cast<std::size_t>(population.models.front()->GetNumberOfPoints());
  tolv::ParallelFor(
    m_Count,
    [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i)
      {
        LandmarkTransform move;
        for (int r = 0; r < 3; ++r)
        {
          for (int c = 0; c < 3; ++c)
          {
            move.rotation[r][c] = m_Rotations[i][r][c];
          }
        }
        double turnedCentroid[3];
        // The translation is still zero here, so this yields R_i * c_i alone. With centroid
        // (1,0,0), a quarter turn about z and mean centroid (2,0,0), the turned centroid is
        // (0,1,0) and the translation becomes (2,-1,0).
        move.Apply(m_Centroids[i].data(), turnedCentroid);
        for (int c = 0; c < 3; ++c)
        {
          move.translation[c] = m_MeanCentroid[c] - turnedCentroid[c];
        }
        move.ApplyInPlace(Coordinates(population.models[i]), vertices);
        // The coordinates were changed through a raw pointer, which VTK does not notice; Modified
        // makes dependent filters and bounds update.
        population.models[i]->GetPoints()->Modified();
      }
    },
    1);
}

} // namespace meshscaler
