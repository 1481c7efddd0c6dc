// Selection of the Laplacian weighting of a surface-graph node.
#include "tolvCMSGNode.h"

#include <stdexcept>
#include <string>

namespace tolv
{

void CMSGNode::ComputeLaplacianMatrix(int weightType, double parameter)
{
  if (weightType == 8)
  {
    weightType = m_LaplacianWeightType;
    parameter = m_LaplacianParameter;
  }
  m_LaplacianMatrix = SparseMatrixType();
  if (weightType < 0 || weightType > 7)
  {
    return;
  }
  // The generators of the eight weightings (codes 0 to 7) plug in here: each computes the matrix
  // from the node's mesh and edge map or rings (with `parameter` for codes 4 and 6), the result is
  // copied into m_LaplacianMatrix and the code stored in m_LaplacianWeightType.
  (void)parameter;
  throw std::logic_error("the Laplacian weighting " + std::to_string(weightType) + " is not available yet");
}

} // namespace tolv
