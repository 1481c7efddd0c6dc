/*
 * Implements the filter that turns the rings of a node into a Laplacian matrix. The node and the
 * parameter are only stored by their setters and read when GenerateData runs, so both have to be
 * set before the update; the matrix can be fetched after it.
 */
#ifndef tolvCRingLaplacianMatrixGenerator_hxx
#define tolvCRingLaplacianMatrixGenerator_hxx

#include "tolvCRingLaplacianMatrixGenerator.h"

#include "tolvLaplacianGeneratorSupport.h"
#include "tolvRingLaplacian.h"

namespace tolv
{

template <typename TMesh, typename TWeighting>
CRingLaplacianMatrixGenerator<TMesh, TWeighting>::CRingLaplacianMatrixGenerator()
{
  this->SetNumberOfRequiredInputs(1);
}

template <typename TMesh, typename TWeighting>
auto CRingLaplacianMatrixGenerator<TMesh, TWeighting>::GetLaplacianMatrix() const -> MatrixType
{
  return m_LaplacianMatrix;
}

template <typename TMesh, typename TWeighting>
void CRingLaplacianMatrixGenerator<TMesh, TWeighting>::SetNode(CMSGNode * node)
{
  // Only the pointer is kept, so the node must outlive the runs that read it.
  m_Node = node;
}

template <typename TMesh, typename TWeighting>
void CRingLaplacianMatrixGenerator<TMesh, TWeighting>::SetParameter(double parameter)
{
  m_Parameter = parameter;
}

template <typename TMesh, typename TWeighting>
void CRingLaplacianMatrixGenerator<TMesh, TWeighting>::GenerateData()
{
  if (!m_Node)
  {
    itkExceptionMacro(<< "no node to read the rings of");
  }
  MatrixType result = BuildRingLaplacian<TWeighting>(*m_Node, m_Parameter);
  // The result is built aside and swapped in, so an exception while building leaves the former
  // matrix intact, and no copy is made.
  m_LaplacianMatrix.swap(result);
}

template <typename TMesh, typename TWeighting>
void CRingLaplacianMatrixGenerator<TMesh, TWeighting>::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  PrintLaplacianMatrix(os, indent, m_LaplacianMatrix);
  os << indent << "Node: " << m_Node << std::endl;
  os << indent << "Parameter: " << m_Parameter << std::endl;
}

} // namespace tolv

#endif
