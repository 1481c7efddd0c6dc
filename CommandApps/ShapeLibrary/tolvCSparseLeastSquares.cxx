/*
 * Finds the X that minimises |A X - R| for three coordinate columns at once, through the normal
 * equations and a sparse Cholesky factorisation. Solve checks the input, has SamePattern decide
 * whether Analyze must run, lets Factorize compute the values and then solves for a correction to
 * the start it was given. The pattern, its index by columns and the CHOLMOD workspace are kept
 * between calls, so systems that differ only in their values skip the analysis. As calls change
 * this shared state, one object must not solve on two threads at once. Failures are thrown and
 * leave the caller's solution as it was.
 */
#include "tolvCSparseLeastSquares.h"

#include "tolvParallelFor.h"

#include <cholmod.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>

namespace tolv
{
namespace
{

// Adds the seconds between its construction and its destruction to a total, also when an exception
// ends the scope. The total must outlive it.
class Stopwatch
{
public:
  explicit Stopwatch(double & total)
    : m_Total(total)
  {
  }
  ~Stopwatch() { m_Total += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count(); }
  Stopwatch(const Stopwatch &) = delete;
  Stopwatch & operator=(const Stopwatch &) = delete;

private:
  double & m_Total;
  std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};

std::string StatusText(int status)
{
  switch (status)
  {
    case CHOLMOD_OK:
      return "no error";
    case CHOLMOD_NOT_INSTALLED:
      return "method not installed";
    case CHOLMOD_OUT_OF_MEMORY:
      return "out of memory";
    case CHOLMOD_TOO_LARGE:
      return "problem too large";
    case CHOLMOD_INVALID:
      return "invalid input";
    case CHOLMOD_NOT_POSDEF:
      return "matrix not positive definite";
    case CHOLMOD_DSMALL:
      return "diagonal of the factor too small";
    default:
      return "status " + std::to_string(status);
  }
}

[[noreturn]] void Fail(const std::string & what, int status)
{
  throw std::runtime_error("sparse Cholesky solve: " + what + " failed (" + StatusText(status) + ")");
}

/** The factorisations of surface systems are small enough that a multithreaded BLAS (OpenBLAS's
 *  pthread build, say) spends more time waking and spinning its threads than computing: a run
 *  that takes 6 s on the calling thread took 36 s with threads on a busy machine. The BLAS is
 *  told to work on the calling thread, whichever build is installed. */
void UseTheCallingThreadForBlas()
{
  static std::once_flag once;
  std::call_once(once, [] {
    for (const char * name : { "openblas_set_num_threads", "goto_set_num_threads" })
    {
      // The symbol is looked up among the loaded libraries at run time, so nothing has to be
      // linked against a particular BLAS. If neither name is found, the threading stays as it is.
      // The setting holds for the whole process.
      if (auto * setThreads = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, name)))
      {
        setThreads(1);
        return;
      }
    }
  });
}

} // namespace

/** The CHOLMOD workspace with the normal matrix (upper triangle) and its factor. */
struct CSparseLeastSquares::Cholmod
{
  // Every CHOLMOD call below works through this workspace, so it is started first and finished
  // last, after the matrices are freed.
  cholmod_common common{};
  cholmod_sparse * normal = nullptr;
  cholmod_factor * factor = nullptr;
  cholmod_dense * rightHandSide = nullptr;

  Cholmod()
  {
    UseTheCallingThreadForBlas();
    if (!cholmod_start(&common))
    {
      throw std::runtime_error("sparse Cholesky solve: the CHOLMOD workspace could not be started");
    }
    common.print = 0; // failures are reported by exceptions, not on standard output
    TryEveryOrdering();
  }

  /** An analysis serves many factorisations: worth trying the minimum-degree ordering and both
   *  nested dissections and keeping the one with the fewest operations (by default CHOLMOD stops
   *  at minimum degree when it looks good enough, which at ring level 1 doubles the work). */
  void TryEveryOrdering()
  {
    common.nmethods = 3;
    common.method[0].ordering = CHOLMOD_AMD;
    common.method[1].ordering = CHOLMOD_METIS;
    common.method[2].ordering = CHOLMOD_NESDIS;
  }

  /** CHOLMOD's default choice of orderings, for a build without nested dissection. */
  void DefaultOrderings() { common.nmethods = 0; }
  ~Cholmod()
  {
    ReleaseMatrices();
    cholmod_finish(&common);
  }
  Cholmod(const Cholmod &) = delete;
  Cholmod & operator=(const Cholmod &) = delete;

  // The CHOLMOD free functions set the pointers to null, so this can be called repeatedly, before
  // a new analysis as well as from the destructor.
  void ReleaseMatrices()
  {
    if (factor)
    {
      cholmod_free_factor(&factor, &common);
    }
    if (normal)
    {
      cholmod_free_sparse(&normal, &common);
    }
    if (rightHandSide)
    {
      cholmod_free_dense(&rightHandSide, &common);
    }
  }
};

CSparseLeastSquares::CSparseLeastSquares() = default;
// Defined here because destroying the workspace needs the complete Cholmod type, which only this
// source file has.
CSparseLeastSquares::~CSparseLeastSquares() = default;

// Compares the positions of the stored entries, not their values. The sizes are tested first
// because they are cheap and because the comparison of the column indices relies on equal lengths.
// A workspace without a factor counts as a different pattern.
bool CSparseLeastSquares::SamePattern(const SparseMatrixType & A) const
{
  if (!m_Cholmod || !m_Cholmod->factor || A.size1() != m_Rows || A.size2() != m_Columns ||
      A.filled2() != m_ColumnIndices.size())
  {
    return false;
  }
  return CompleteRowStarts(A) == m_RowStarts &&
         std::equal(m_ColumnIndices.begin(), m_ColumnIndices.end(), A.index2_data().begin());
}

// Prepares everything that depends only on where A has entries: the index by columns, the pattern
// of the normal matrix, the symbolic factor and the space for the right-hand side. No value of A
// is read.
void CSparseLeastSquares::Analyze(const SparseMatrixType & A)
{
  const std::size_t n = A.size2();
  m_Rows = A.size1();
  m_Columns = n;
  m_RowStarts = CompleteRowStarts(A);
  // Only the first filled2() indices are in use; the matrix's buffer may be longer.
  m_ColumnIndices.assign(A.index2_data().begin(), A.index2_data().begin() + A.filled2());
  const std::vector<std::size_t> & starts = m_RowStarts;
  const std::vector<std::size_t> & columns = m_ColumnIndices;

  // A by columns; rows come in ascending order within each column.
  m_ByColumnStarts.assign(n + 1, 0);
  for (const std::size_t j : columns)
  {
    ++m_ByColumnStarts[j + 1];
  }
  for (std::size_t j = 0; j < n; ++j)
  {
    m_ByColumnStarts[j + 1] += m_ByColumnStarts[j];
  }
  m_ByColumnRows.resize(columns.size());
  m_ByColumnPlaces.resize(columns.size());
  {
    std::vector<std::size_t> next(m_ByColumnStarts.begin(), m_ByColumnStarts.end() - 1);
    for (std::size_t row = 0; row < m_Rows; ++row)
    {
      for (std::size_t k = starts[row]; k < starts[row + 1]; ++k)
      {
        const std::size_t place = next[columns[k]]++;
        m_ByColumnRows[place] = row;
        // Remembers where the entry lies in A's value array, so that new values can be read by
        // columns without rebuilding the index. If row 0 has columns 0 and 2 and row 1 has column
        // 2, the starts are 0, 1, 1, 3, the rows 0, 0, 1 and the places 0, 1, 2.
        m_ByColumnPlaces[place] = k;
      }
    }
  }

  // Column j of the upper triangle of AᵀA holds row i <= j wherever some row of A has entries in
  // both column i and column j. Rows of A list their columns in ascending order.
  const auto forEachPartner = [&](std::size_t j, auto && visit) {
    for (std::size_t e = m_ByColumnStarts[j]; e < m_ByColumnStarts[j + 1]; ++e)
    {
      const std::size_t row = m_ByColumnRows[e];
      for (std::size_t k = starts[row]; k < starts[row + 1] && columns[k] <= j; ++k)
      {
        visit(columns[k]);
      }
    }
  };
  std::vector<std::size_t> counts(n + 1, 0);
  // Counts first, so that the matrix can be allocated at its exact size. Storing j as the mark
  // avoids clearing the array for each column, and SIZE_MAX equals no column. Each thread writes
  // the counts of its own columns only.
  ParallelFor(
    n,
    [&](std::size_t begin, std::size_t end) {
      std::vector<std::size_t> seenIn(n, SIZE_MAX);
      for (std::size_t j = begin; j < end; ++j)
      {
        std::size_t count = 0;
        forEachPartner(j, [&](std::size_t i) {
          if (seenIn[i] != j)
          {
            seenIn[i] = j;
            ++count;
          }
        });
        counts[j + 1] = count;
      }
    },
    256);
  for (std::size_t j = 0; j < n; ++j)
  {
    counts[j + 1] += counts[j];
  }
  // The matrix is stored with int indices, so the sizes are tested before they are narrowed below.
  if (counts[n] > static_cast<std::size_t>(INT_MAX) || n > static_cast<std::size_t>(INT_MAX))
  {
    Fail("forming the normal equations", CHOLMOD_TOO_LARGE);
  }

  if (!m_Cholmod)
  {
    m_Cholmod = std::make_unique<Cholmod>();
  }
  m_Cholmod->ReleaseMatrices();
  cholmod_common * common = &m_Cholmod->common;
  // The flags promise sorted row indices and packed columns, and say that only the upper triangle
  // is stored. The rows must therefore be sorted within each column before the matrix is used.
  m_Cholmod->normal = cholmod_allocate_sparse(n, n, counts[n], 1, 1, 1, CHOLMOD_REAL, common);
  if (!m_Cholmod->normal)
  {
    Fail("allocating the normal matrix", common->status);
  }
  int * columnStarts = static_cast<int *>(m_Cholmod->normal->p);
  int * rowIndices = static_cast<int *>(m_Cholmod->normal->i);
  for (std::size_t j = 0; j <= n; ++j)
  {
    columnStarts[j] = static_cast<int>(counts[j]);
  }
  ParallelFor(
    n,
    [&](std::size_t begin, std::size_t end) {
      std::vector<std::size_t> seenIn(n, SIZE_MAX);
      for (std::size_t j = begin; j < end; ++j)
      {
        int * out = rowIndices + counts[j];
        // The same walk as in the counting pass, so each column fills exactly the places counted
        // for it.
        forEachPartner(j, [&](std::size_t i) {
          if (seenIn[i] != j)
          {
            seenIn[i] = j;
            *out++ = static_cast<int>(i);
          }
        });
        // Partners come in the order in which the rows of A bring them up, hence the sort.
        std::sort(rowIndices + counts[j], out);
      }
    },
    256);

  m_Cholmod->factor = cholmod_analyze(m_Cholmod->normal, common);
  // A CHOLMOD build may lack the nested dissection orderings; the analysis is then repeated with
  // the default choice.
  if (!m_Cholmod->factor && common->status == CHOLMOD_NOT_INSTALLED)
  {
    m_Cholmod->DefaultOrderings();
    m_Cholmod->factor = cholmod_analyze(m_Cholmod->normal, common);
  }
  // CHOLMOD's errors are negative and its warnings positive, so this test lets warnings pass.
  if (!m_Cholmod->factor || common->status < CHOLMOD_OK)
  {
    Fail("the symbolic analysis", common->status);
  }
  m_Cholmod->rightHandSide = cholmod_allocate_dense(n, 3, n, CHOLMOD_REAL, common);
  if (!m_Cholmod->rightHandSide)
  {
    Fail("allocating the right-hand side", common->status);
  }
}

// Computes the values of the normal matrix and its numeric factor. The stored pattern must be that
// of A, so Analyze has to have run for it.
void CSparseLeastSquares::Factorize(const SparseMatrixType & A)
{
  const std::size_t n = m_Columns;
  const std::vector<std::size_t> & starts = m_RowStarts;
  const std::size_t * columns = m_ColumnIndices.data();
  const double * values = A.value_data().begin();
  const int * columnStarts = static_cast<const int *>(m_Cholmod->normal->p);
  const int * rowIndices = static_cast<const int *>(m_Cholmod->normal->i);
  double * normalValues = static_cast<double *>(m_Cholmod->normal->x);
  {
    Stopwatch watch(m_Times.assembly);
    // Column j of AᵀA: the sum over the rows r of A that have an entry in column j of
    // A(r, j) x row r, accumulated densely and read out along the pattern.
    ParallelFor(
      n,
      [&](std::size_t begin, std::size_t end) {
        std::vector<double> sum(n, 0.0);
        for (std::size_t j = begin; j < end; ++j)
        {
          for (std::size_t e = m_ByColumnStarts[j]; e < m_ByColumnStarts[j + 1]; ++e)
          {
            const std::size_t row = m_ByColumnRows[e];
            const double a = values[m_ByColumnPlaces[e]];
            for (std::size_t k = starts[row]; k < starts[row + 1] && columns[k] <= j; ++k)
            {
              // Builds column j in a dense row of sums. For the rows (1, 2) and (-, 3) of A, where
              // - is not stored, column 1 gets 2 x 1 = 2 in row 0 and 2 x 2 + 3 x 3 = 13 in row 1.
              sum[columns[k]] += a * values[k];
            }
          }
          for (int q = columnStarts[j]; q < columnStarts[j + 1]; ++q)
          {
            normalValues[q] = sum[rowIndices[q]];
            // Clearing just the places of the pattern leaves the array all zero for the next
            // column, because the pattern covers every place the sums can touch.
            sum[rowIndices[q]] = 0.0;
          }
        }
      },
      256);
  }
  Stopwatch watch(m_Times.factorization);
  cholmod_common * common = &m_Cholmod->common;
  const int done = cholmod_factorize(m_Cholmod->normal, m_Cholmod->factor, common);
  if (!done || common->status < CHOLMOD_OK)
  {
    Fail("the factorisation", common->status);
  }
  // A matrix that is not positive definite is only a warning to CHOLMOD and passes the test above.
  // minor equals n after a complete factorisation and is smaller when it stopped early, which
  // linearly dependent columns of A can cause.
  if (common->status == CHOLMOD_NOT_POSDEF || m_Cholmod->factor->minor < n)
  {
    Fail("the factorisation", CHOLMOD_NOT_POSDEF);
  }
}

// On entry, solution holds the start X0; on success it holds X0 + D, where AᵀA D = Aᵀ(R - A X0).
// For A with rows (1) and (1), one coordinate of R being 2 and 4 and a start of 1, the residuals 1
// and 3 give 2 D = 4, so D = 2 and the result is 3, the mean.
void CSparseLeastSquares::Solve(const SparseMatrixType & A, const CoordinateRows & R, CoordinateRows & solution)
{
  const std::size_t n = A.size2();
  if (R.size() != A.size1() || solution.size() != n)
  {
    throw std::invalid_argument("sparse least squares: the right-hand side or the start does not fit the matrix");
  }
  if (n == 0)
  {
    return;
  }
  // Tested before any factorisation, so that a bad value is reported as such and not as a failed
  // solve.
  if (!AllValuesFinite(A))
  {
    throw std::runtime_error("sparse least squares: the system matrix holds a value that is not finite");
  }
  for (const auto & row : R)
  {
    if (!std::isfinite(row[0]) || !std::isfinite(row[1]) || !std::isfinite(row[2]))
    {
      throw std::runtime_error("sparse least squares: the right-hand side holds a value that is not finite");
    }
  }

  m_LastAnalysisReused = SamePattern(A);
  if (!m_LastAnalysisReused)
  {
    Stopwatch watch(m_Times.analysis);
    Analyze(A);
  }
  // Runs on each call, since equal patterns say nothing about equal values.
  Factorize(A);

  cholmod_dense * rightHandSide = m_Cholmod->rightHandSide;
  double * b = static_cast<double *>(rightHandSide->x);
  {
    Stopwatch watch(m_Times.assembly);
    // Aᵀ (R - A X0), column by column of the dense right-hand side.
    CoordinateRows residual = MultiplyRows(A, solution);
    for (std::size_t row = 0; row < residual.size(); ++row)
    {
      for (int c = 0; c < 3; ++c)
      {
        residual[row][c] = R[row][c] - residual[row][c];
      }
    }
    const double * values = A.value_data().begin();
    // Going by columns lets each thread write its own entries of b; going by rows, several threads
    // would add to the same entry.
    ParallelFor(n, [&](std::size_t begin, std::size_t end) {
      for (std::size_t j = begin; j < end; ++j)
      {
        double sum[3] = { 0.0, 0.0, 0.0 };
        for (std::size_t e = m_ByColumnStarts[j]; e < m_ByColumnStarts[j + 1]; ++e)
        {
          const double a = values[m_ByColumnPlaces[e]];
          const auto & r = residual[m_ByColumnRows[e]];
          sum[0] += a * r[0];
          sum[1] += a * r[1];
          sum[2] += a * r[2];
        }
        b[j] = sum[0];
        // The dense matrix is stored column by column with n rows, so the second coordinate starts
        // at n and the third at 2 n.
        b[j + n] = sum[1];
        b[j + 2 * n] = sum[2];
      }
    });
  }

  Stopwatch watch(m_Times.solve);
  cholmod_common * common = &m_Cholmod->common;
  cholmod_dense * correction = cholmod_solve(CHOLMOD_A, m_Cholmod->factor, rightHandSide, common);
  if (!correction || common->status < CHOLMOD_OK)
  {
    if (correction)
    {
      // Fail does not return, so a correction that was allocated is freed first.
      cholmod_free_dense(&correction, common);
    }
    Fail("the triangular solves", common->status);
  }
  // The correction is added to a copy, so that a result that is not finite leaves the caller's
  // start unchanged.
  CoordinateRows result(solution);
  const double * d = static_cast<const double *>(correction->x);
  // The distance between the columns is taken from the returned matrix, not assumed to be n.
  const std::size_t leading = correction->d;
  bool finite = true;
  for (std::size_t j = 0; j < n; ++j)
  {
    for (std::size_t c = 0; c < 3; ++c)
    {
      result[j][c] += d[j + c * leading];
      finite = finite && std::isfinite(result[j][c]);
    }
  }
  // Freed before the test, as the exception below would otherwise leak it.
  cholmod_free_dense(&correction, common);
  if (!finite)
  {
    throw std::runtime_error("sparse least squares: the solution is not finite");
  }
  solution.swap(result);
}

} // namespace tolv
