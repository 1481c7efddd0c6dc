#ifndef tolvCEdgeLaplacianMatrixGenerator_h
#define tolvCEdgeLaplacianMatrixGenerator_h

#include "tolvCMSGNode.h"

#include <itkMeshToMeshFilter.h>

namespace tolv
{

/** A Laplacian generator of an edge-map weighting (codes 0 and 1, see tolvLaplacianWeightings.h):
 *  reads the points of input 0 and the edge map it holds (the node's, after
 *  CMSGNode::BuildNeighborRings). The output mesh stays empty: the result is the matrix.
 *  Each weighting makes a class of its own, derived directly from itk::MeshToMeshFilter and
 *  named by the weighting (tolvLaplacianMatrixGenerators.h gives them their names). */
template <typename TMesh, typename TWeighting>
class ITK_TEMPLATE_EXPORT CEdgeLaplacianMatrixGenerator : public itk::MeshToMeshFilter<TMesh, TMesh>
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(CEdgeLaplacianMatrixGenerator);

  using Self = CEdgeLaplacianMatrixGenerator;
  using Superclass = itk::MeshToMeshFilter<TMesh, TMesh>;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using MatrixType = CMSGNode::SparseMatrixType;
  using EdgeMapType = CMSGNode::EdgeMapType;

  itkNewMacro(Self);
  const char * GetNameOfClass() const override { return TWeighting::Name; }

  /** A copy of the result: n x n, n the number of points of input 0. */
  virtual MatrixType GetLaplacianMatrix() const;
  /** Holds the edge map (a reference); marks the generator modified when it is another one. */
  virtual void SetEdgeMap(EdgeMapType * edgeMap);
  EdgeMapType * GetEdgeMap() const { return m_EdgeMap; }

protected:
  CEdgeLaplacianMatrixGenerator();
  ~CEdgeLaplacianMatrixGenerator() override = default;
  /** Rebuilds the result; throws an itk::ExceptionObject without an edge map or when a pair names
   *  no point ("Point id doesn't exist"). */
  void GenerateData() override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  MatrixType m_LaplacianMatrix;
  typename EdgeMapType::Pointer m_EdgeMap;
};

} // namespace tolv

#endif
