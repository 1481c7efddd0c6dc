#ifndef tolvSparseRowOperations_h
#define tolvSparseRowOperations_h

#include "tolvSparseRows.h"

#include <array>
#include <cstddef>
#include <vector>

namespace tolv
{

/** n x 3 coordinates, one row (x, y, z) per vertex. */
using CoordinateRows = std::vector<std::array<double, 3>>;

/** The start of every row of a compressed matrix in its column and value arrays, rows + 1 entries
 *  (the storage leaves the starts of trailing empty rows implicit). */
std::vector<std::size_t> CompleteRowStarts(const SparseMatrixType & matrix);

/** Whether every stored value is finite. */
bool AllValuesFinite(const SparseMatrixType & matrix);

/** The matrix with row r multiplied by weights[r] (weights holds one entry per row). */
SparseMatrixType ScaleRows(const SparseMatrixType & matrix, const std::vector<double> & weights);

/** The (rows + columns) x columns matrix [top ; I]. */
SparseMatrixType StackWithIdentity(const SparseMatrixType & top);

/** matrix x coordinates: one row per matrix row (`coordinates` holds one row per matrix column). */
CoordinateRows MultiplyRows(const SparseMatrixType & matrix, const CoordinateRows & coordinates);

} // namespace tolv

#endif
