#ifndef tolvSparseRows_h
#define tolvSparseRows_h

#include <boost/numeric/ublas/matrix_sparse.hpp>

#include <cstddef>
#include <functional>

namespace tolv
{

using SparseMatrixType = boost::numeric::ublas::compressed_matrix<double>;

/** One stored entry of a sparse row. */
struct SparseEntry
{
  std::size_t column;
  double value;
};

/** Number of entries that row `row` will receive. */
using SparseRowSize = std::function<std::size_t(std::size_t row)>;
/** Writes the entries of row `row` to `entries` (exactly as many as SparseRowSize said), in any
 *  column order. Called for different rows from several threads at once. */
using SparseRowFill = std::function<void(std::size_t row, SparseEntry * entries)>;

/** A rows x columns compressed matrix built row by row straight into its compressed storage (no
 *  element-wise inserts): each row's entries are sorted by column; where a row names a column
 *  more than once, the entry written last stands. Entries are stored as given, zeros included. */
SparseMatrixType BuildSparseByRows(std::size_t rows, std::size_t columns, const SparseRowSize & rowSize,
                                   const SparseRowFill & fillRow);

} // namespace tolv

#endif
