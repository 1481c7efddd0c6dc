#ifndef LaplacianReference_h
#define LaplacianReference_h

#include "tolvCMSGNode.h"

#include <vector>

namespace shapetest
{

using DenseMatrix = std::vector<std::vector<double>>;

/** A node's Laplacian for a weight-type code (0 to 7) computed the plain way: a dense matrix,
 *  the angle functions through acos and tan, every row scanned over all columns. Needs the edge
 *  map and the rings with side neighbours. */
DenseMatrix ReferenceLaplacian(const tolv::CMSGNode & node, int weightType, double parameter);

/** The sparse matrix as a dense one. */
DenseMatrix ToDense(const tolv::CMSGNode::SparseMatrixType & matrix);

} // namespace shapetest

#endif
