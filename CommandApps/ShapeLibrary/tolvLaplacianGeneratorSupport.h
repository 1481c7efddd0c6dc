#ifndef tolvLaplacianGeneratorSupport_h
#define tolvLaplacianGeneratorSupport_h

#include "tolvLaplacianWeights.h"
#include "tolvSparseRows.h"

#include <itkIndent.h>

#include <ostream>
#include <vector>

namespace tolv
{

/** The PrintSelf line of a generator's result. */
inline void PrintLaplacianMatrix(std::ostream & os, itk::Indent indent, const SparseMatrixType & matrix)
{
  os << indent << "Laplacian matrix: " << matrix.size1() << " x " << matrix.size2() << ", " << matrix.nnz()
     << " stored entries" << std::endl;
}

/** The points of a mesh in double precision, by point id (none without a points container). */
template <typename TMesh>
std::vector<WeightPointType> PointsOf(const TMesh * mesh)
{
  std::vector<WeightPointType> points;
  if (mesh && mesh->GetPoints())
  {
    points.reserve(mesh->GetPoints()->Size());
    for (auto it = mesh->GetPoints()->Begin(); it != mesh->GetPoints()->End(); ++it)
    {
      points.emplace_back(it.Value());
    }
  }
  return points;
}

} // namespace tolv

#endif
