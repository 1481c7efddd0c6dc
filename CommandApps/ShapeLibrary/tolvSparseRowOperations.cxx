/*
 * Works directly on the index and value arrays of compressed matrices, where row r occupies the
 * positions from starts[r] up to starts[r + 1]. CompleteRowStarts supplies those bounds for every
 * row, and the functions that walk the rows call it first. None of them changes its arguments;
 * results are new matrices or vectors.
 */
#include "tolvSparseRowOperations.h"

#include "tolvParallelFor.h"

#include <cmath>
#include <stdexcept>

namespace tolv
{

std::vector<std::size_t> CompleteRowStarts(const SparseMatrixType & matrix)
{
  const std::size_t rows = matrix.size1();
  const std::size_t filledRows = matrix.filled1();
  const auto & starts = matrix.index1_data();
  // Rows whose start is not stored begin and end at the number of stored entries, which makes them
  // empty. With four rows, stored starts 0, 2, 5 and five entries, the result is 0, 2, 5, 5, 5.
  std::vector<std::size_t> complete(rows + 1, matrix.filled2());
  for (std::size_t row = 0; row < filledRows && row <= rows; ++row)
  {
    complete[row] = starts[row];
  }
  return complete;
}

bool AllValuesFinite(const SparseMatrixType & matrix)
{
  const double * values = matrix.value_data().begin();
  // Stops at filled2 because the array may be longer than the entries in use.
  for (std::size_t k = 0; k < matrix.filled2(); ++k)
  {
    if (!std::isfinite(values[k]))
    {
      return false;
    }
  }
  return true;
}

SparseMatrixType ScaleRows(const SparseMatrixType & matrix, const std::vector<double> & weights)
{
  // The loop below runs over the weights and indexes the row starts with them, so the sizes must
  // agree.
  if (weights.size() != matrix.size1())
  {
    throw std::invalid_argument("ScaleRows: one weight per row is needed");
  }
  // The copy keeps the pattern of entries; one multiplied by zero stays stored.
  SparseMatrixType scaled(matrix);
  const std::vector<std::size_t> starts = CompleteRowStarts(scaled);
  double * values = scaled.value_data().begin();
  for (std::size_t row = 0; row < weights.size(); ++row)
  {
    for (std::size_t k = starts[row]; k < starts[row + 1]; ++k)
    {
      values[k] *= weights[row];
    }
  }
  return scaled;
}

SparseMatrixType StackWithIdentity(const SparseMatrixType & top)
{
  const std::size_t n = top.size2();
  const std::size_t topRows = top.size1();
  const std::vector<std::size_t> starts = CompleteRowStarts(top);
  const std::size_t * columns = top.index2_data().begin();
  const double * values = top.value_data().begin();
  // For a 3 x 2 top the result is 5 x 2: rows 0 to 2 are copied, row 3 holds a 1 in column 0 and
  // row 4 a 1 in column 1.
  return BuildSparseByRows(
    topRows + n, n, [&](std::size_t row) { return row < topRows ? starts[row + 1] - starts[row] : std::size_t{ 1 }; },
    [&](std::size_t row, SparseEntry * entries) {
      if (row >= topRows)
      {
        entries[0] = { row - topRows, 1.0 };
        return;
      }
      for (std::size_t k = starts[row]; k < starts[row + 1]; ++k)
      {
        *entries++ = { columns[k], values[k] };
      }
    });
}

CoordinateRows MultiplyRows(const SparseMatrixType & matrix, const CoordinateRows & coordinates)
{
  if (coordinates.size() != matrix.size2())
  {
    throw std::invalid_argument("MultiplyRows: one coordinate row per matrix column is needed");
  }
  const std::vector<std::size_t> starts = CompleteRowStarts(matrix);
  const std::size_t * columns = matrix.index2_data().begin();
  const double * values = matrix.value_data().begin();
  CoordinateRows product(matrix.size1(), { 0.0, 0.0, 0.0 });
  // Each slice writes only its own rows of the product and reads the rest, so no lock is needed. A
  // row without entries gives (0, 0, 0).
  ParallelFor(product.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t row = begin; row < end; ++row)
    {
      std::array<double, 3> sum{ 0.0, 0.0, 0.0 };
      for (std::size_t k = starts[row]; k < starts[row + 1]; ++k)
      {
        const auto & x = coordinates[columns[k]];
        sum[0] += values[k] * x[0];
        sum[1] += values[k] * x[1];
        sum[2] += values[k] * x[2];
      }
      product[row] = sum;
    }
  });
  return product;
}

} // namespace tolv
