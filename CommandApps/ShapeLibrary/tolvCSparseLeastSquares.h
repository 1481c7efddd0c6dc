#ifndef tolvCSparseLeastSquares_h
#define tolvCSparseLeastSquares_h

#include "tolvSparseRowOperations.h"

#include <memory>

namespace tolv
{

/** Least-squares solutions of a sparse stacked system A X ~ R (A: m x n, X and R with three
 *  columns) through the normal equations AᵀA X = AᵀR, factorised by sparse Cholesky (CHOLMOD).
 *
 *  Only the upper triangle of AᵀA is handed to CHOLMOD. Its pattern depends on the pattern of A
 *  alone (stored zeros count), so the pattern, its symbolic analysis (fill-reducing ordering and
 *  elimination tree) and the CHOLMOD workspace are kept from one solve to the next and redone only
 *  when A's pattern changes; each solve then redoes just the numeric factorisation.
 *
 *  Every CHOLMOD call is checked: a failure (out of memory, a system that is not positive
 *  definite, a value that is not finite) throws std::runtime_error and leaves the caller's
 *  solution untouched. */
class CSparseLeastSquares
{
public:
  /** Seconds spent, summed over all solves. */
  struct Times
  {
    double assembly = 0.0;      ///< forming AᵀA and the right-hand side
    double analysis = 0.0;      ///< symbolic analysis (only when A's pattern changed)
    double factorization = 0.0; ///< numeric factorisation
    double solve = 0.0;         ///< triangular solves
  };

  CSparseLeastSquares();
  ~CSparseLeastSquares();
  CSparseLeastSquares(const CSparseLeastSquares &) = delete;
  CSparseLeastSquares & operator=(const CSparseLeastSquares &) = delete;

  /** On entry `solution` holds a starting point X0 (one row per column of A); on return the
   *  least-squares solution X. It is computed as X0 + D with AᵀA D = Aᵀ(R - A X0), which is the
   *  same system as AᵀA X = AᵀR but keeps X0 to the last digit where nothing pulls. R holds one
   *  row per row of A. */
  void Solve(const SparseMatrixType & A, const CoordinateRows & R, CoordinateRows & solution);

  /** Whether the last Solve kept the symbolic analysis of the one before. */
  bool GetLastAnalysisReused() const { return m_LastAnalysisReused; }
  const Times & GetTimes() const { return m_Times; }

private:
  struct Cholmod;

  bool SamePattern(const SparseMatrixType & A) const;
  void Analyze(const SparseMatrixType & A);
  void Factorize(const SparseMatrixType & A);

  std::unique_ptr<Cholmod> m_Cholmod;
  // The pattern of the last A: its row starts and column indices.
  std::size_t m_Rows = 0;
  std::size_t m_Columns = 0;
  std::vector<std::size_t> m_RowStarts;
  std::vector<std::size_t> m_ColumnIndices;
  // A by columns: for column j, entries m_ByColumnStarts[j] .. m_ByColumnStarts[j + 1] name the
  // row of each entry and its place in A's value array.
  std::vector<std::size_t> m_ByColumnStarts;
  std::vector<std::size_t> m_ByColumnRows;
  std::vector<std::size_t> m_ByColumnPlaces;
  bool m_LastAnalysisReused = false;
  Times m_Times;
};

} // namespace tolv

#endif
