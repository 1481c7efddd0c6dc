#ifndef tolvLocalSimilarityFit_h
#define tolvLocalSimilarityFit_h

#include "tolvSparseRowOperations.h"

#include <array>
#include <cstddef>

namespace tolv
{

/** A small similarity transform x -> M x + t with M = [[s, -h3, h2], [h3, s, -h1], [-h2, h1, s]]:
 *  a uniform scale s with a linearised rotation h. */
struct LocalSimilarity
{
  double scale = 1.0;
  std::array<double, 3> rotation{ 0.0, 0.0, 0.0 };    ///< h1, h2, h3
  std::array<double, 3> translation{ 0.0, 0.0, 0.0 }; ///< tx, ty, tz

  /** The twelve parameters of an itk::AffineTransform<double, 3> with centre 0: the matrix row by
   *  row, then the translation. */
  std::array<double, 12> AffineParameters() const;
};

/** The least-squares LocalSimilarity that carries from[v] to to[v] for the `count` vertices v of
 *  `group`. Returns false, leaving `result` unchanged, when the group does not fix all seven
 *  parameters (fewer than three points, or all on one line).
 *
 *  The 7 x 7 normal equations are solved by a dense Cholesky factorisation, in coordinates centred
 *  on the group's first vertex (the same transform as in absolute coordinates, better
 *  conditioned) and scaled to a unit diagonal, so that the test for a unique solution does not
 *  depend on the units. */
bool FitLocalSimilarity(const int * group, std::size_t count, const CoordinateRows & from, const CoordinateRows & to,
                        LocalSimilarity & result);

} // namespace tolv

#endif
