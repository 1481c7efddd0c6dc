#ifndef tolvEdgeLaplacian_h
#define tolvEdgeLaplacian_h

#include "tolvLaplacianWeightings.h"

#include <vector>

namespace tolv
{

/** n x n: 1 on the diagonal of every vertex that belongs to a pair of the edge map, nothing else.
 *  Throws an itk::ExceptionObject ("Point id doesn't exist") for a pair that names a vertex not
 *  below n. */
SparseMatrixType BuildEdgeIdentity(std::size_t n, const CMSGNode::EdgeMapType & edgeMap);

/** The inverse-distance Laplacian of the edge map: with s_i the sum of 1/|p_i - p_j| over the
 *  pairs of vertex i (in key order), row i holds 1 on the diagonal and -(1/|p_i - p_j|) / s_i for
 *  every partner j; a vertex without pairs keeps only its diagonal -s_i = -0. Throws an
 *  itk::ExceptionObject ("Point id doesn't exist") for a pair that names no point. */
SparseMatrixType BuildEdgeWeightLaplacian(const std::vector<WeightPointType> & points,
                                          const CMSGNode::EdgeMapType & edgeMap);

} // namespace tolv

#endif
