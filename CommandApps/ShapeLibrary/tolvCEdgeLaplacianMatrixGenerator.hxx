/*
 * Computes the Laplacian matrix by handing the input's points and the edge map to the weighting's
 * Build. The caller sets the edge map before updating the filter, then fetches the matrix.
 */
#ifndef tolvCEdgeLaplacianMatrixGenerator_hxx
#define tolvCEdgeLaplacianMatrixGenerator_hxx

#include "tolvCEdgeLaplacianMatrixGenerator.h"

#include "tolvLaplacianGeneratorSupport.h"

namespace tolv
{

template <typename TMesh, typename TWeighting>
CEdgeLaplacianMatrixGenerator<TMesh, TWeighting>::CEdgeLaplacianMatrixGenerator()
{
  this->SetNumberOfRequiredInputs(1);
  this->SetNumberOfRequiredOutputs(1);
}

template <typename TMesh, typename TWeighting>
auto CEdgeLaplacianMatrixGenerator<TMesh, TWeighting>::GetLaplacianMatrix() const -> MatrixType
{
  return m_LaplacianMatrix;
}

template <typename TMesh, typename TWeighting>
void CEdgeLaplacianMatrixGenerator<TMesh, TWeighting>::SetEdgeMap(EdgeMapType * edgeMap)
{
  // Setting the same map again does not mark the filter modified, so it causes no rebuild by
  // itself. Changes made inside the map are not noticed here.
  if (m_EdgeMap != edgeMap)
  {
    m_EdgeMap = edgeMap;
    this->Modified();
  }
}

template <typename TMesh, typename TWeighting>
void CEdgeLaplacianMatrixGenerator<TMesh, TWeighting>::GenerateData()
{
  if (!m_EdgeMap)
  {
    itkExceptionMacro(<< "no edge map: build the neighbour rings before the Laplacian");
  }
  // The result is built apart and swapped in last, so an exception from Build leaves the previous
  // matrix in place.
  MatrixType result = TWeighting::Build(PointsOf(this->GetInput()), *m_EdgeMap);
  m_LaplacianMatrix.swap(result);
}

template <typename TMesh, typename TWeighting>
void CEdgeLaplacianMatrixGenerator<TMesh, TWeighting>::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  PrintLaplacianMatrix(os, indent, m_LaplacianMatrix);
  os << indent << "Edge map: " << m_EdgeMap.GetPointer() << std::endl;
}

} // namespace tolv

#endif
