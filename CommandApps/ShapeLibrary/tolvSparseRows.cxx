#include "tolvSparseRows.h"

#include "tolvParallelFor.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tolv
{
namespace
{

/** Sorts by column, keeping the order of entries with the same column; rows are mostly short. */
void SortByColumn(SparseEntry * first, SparseEntry * last)
{
  const auto byColumn = [](const SparseEntry & a, const SparseEntry & b) { return a.column < b.column; };
  if (last - first > 64)
  {
    std::stable_sort(first, last, byColumn);
    return;
  }
  for (SparseEntry * next = first + 1; next < last; ++next)
  {
    const SparseEntry entry = *next;
    SparseEntry * place = next;
    for (; place != first && byColumn(entry, *(place - 1)); --place)
    {
      *place = *(place - 1);
    }
    *place = entry;
  }
}

} // namespace

SparseMatrixType BuildSparseByRows(std::size_t rows, std::size_t columns, const SparseRowSize & rowSize,
                                   const SparseRowFill & fillRow)
{
  std::vector<std::size_t> offsets(rows + 1, 0);
  for (std::size_t row = 0; row < rows; ++row)
  {
    offsets[row + 1] = offsets[row] + rowSize(row);
  }
  // Room for every row as announced; each row goes straight to its place in the storage.
  SparseMatrixType matrix(rows, columns, offsets[rows]);
  std::size_t * const columnIndices = matrix.index2_data().begin();
  double * const values = matrix.value_data().begin();
  std::vector<std::size_t> kept(rows, 0);
  ParallelFor(
    rows,
    [&](std::size_t begin, std::size_t end) {
      std::vector<SparseEntry> entries;
      for (std::size_t row = begin; row < end; ++row)
      {
        entries.resize(offsets[row + 1] - offsets[row]);
        fillRow(row, entries.data());
        SortByColumn(entries.data(), entries.data() + entries.size());
        std::size_t out = offsets[row];
        for (std::size_t k = 0; k < entries.size(); ++k)
        {
          // Of entries with the same column the last one stands.
          if (k + 1 < entries.size() && entries[k + 1].column == entries[k].column)
          {
            continue;
          }
          if (entries[k].column >= columns)
          {
            throw std::out_of_range("a sparse row names a column beyond the last");
          }
          columnIndices[out] = entries[k].column;
          values[out] = entries[k].value;
          ++out;
        }
        kept[row] = out - offsets[row];
      }
    },
    1024);

  // Close the gaps that repeated columns left.
  auto & rowStarts = matrix.index1_data();
  std::size_t filled = 0;
  rowStarts[0] = 0;
  for (std::size_t row = 0; row < rows; ++row)
  {
    if (filled != offsets[row])
    {
      std::copy_n(columnIndices + offsets[row], kept[row], columnIndices + filled);
      std::copy_n(values + offsets[row], kept[row], values + filled);
    }
    filled += kept[row];
    rowStarts[row + 1] = filled;
  }
  matrix.set_filled(rows + 1, filled);
  return matrix;
}

} // namespace tolv
