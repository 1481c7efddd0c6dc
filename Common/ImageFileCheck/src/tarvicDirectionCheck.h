#ifndef tarvicDirectionCheck_h
#define tarvicDirectionCheck_h

#include <string>
#include <vector>

namespace tarvic
{
namespace imagecheck
{

/** How far the product of a direction matrix with its own transpose may stray from the identity,
 *  entry by entry, for the matrix to count as orthonormal: the tolerance ITK's NIfTI reader holds
 *  an affine transform (sform) to. Directions written in single precision, as NIfTI headers hold
 *  them, stray by about 1e-7; ITK's image writers print them to six digits or more. */
constexpr double DirectionTolerance = 1e-4;

/** The largest coordinate, voxel spacing or offset a header may give, in millimetres: a thousand
 *  kilometres, far beyond any scan, and far enough below the square root of the largest number of
 *  single precision (1.8e19) that the libraries' matrix numerics stay finite on it (ITK's reader
 *  of NIfTI files decomposes the affine transform in single precision, and never ends on an
 *  offset of 1e38). */
constexpr double LargestCoordinate = 1e9;

/** Whether every value lies within LargestCoordinate of 0. */
bool WithinReach(const std::vector<double> & values);

/** "`what` lies beyond 1e+09 mm, farther than any image reaches" */
std::string BeyondReach(const std::string & what);

/** The largest amount by which the dot products of `axes` (vectors of one length each) stray
 *  from those of orthonormal vectors (1 for a vector with itself, 0 for two others); infinity
 *  when a value is not finite or the products overflow. */
double OrthonormalDeviation(const std::vector<std::vector<double>> & axes);

/** The length of `vector` computed as the image libraries compute it, as the square root of the
 *  sum of squares: infinite when the squares overflow, although each component is finite. */
double LibraryLength(const std::vector<double> & vector);

/** `values` as "(a,b,c)", each with up to 6 significant digits. */
std::string VectorText(const std::vector<double> & values);

} // namespace imagecheck
} // namespace tarvic

#endif
