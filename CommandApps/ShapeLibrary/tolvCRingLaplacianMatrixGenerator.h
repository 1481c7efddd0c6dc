#ifndef tolvCRingLaplacianMatrixGenerator_h
#define tolvCRingLaplacianMatrixGenerator_h

#include "tolvCMSGNode.h"

#include <itkMeshToMeshFilter.h>

namespace tolv
{

/** A Laplacian generator of a ring weighting (codes 2 to 7, see tolvLaplacianWeightings.h): reads
 *  the ring entries with their side neighbours and the points of the node it is given
 *  (CMSGNode::BuildNeighborRings with side neighbours first); input 0 is the node's mesh. The
 *  output mesh stays empty: the result is the matrix.
 *  Each weighting makes a class of its own, derived directly from itk::MeshToMeshFilter and
 *  named by the weighting (tolvLaplacianMatrixGenerators.h gives them their names). */
template <typename TMesh, typename TWeighting>
class ITK_TEMPLATE_EXPORT CRingLaplacianMatrixGenerator : public itk::MeshToMeshFilter<TMesh, TMesh>
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(CRingLaplacianMatrixGenerator);

  using Self = CRingLaplacianMatrixGenerator;
  using Superclass = itk::MeshToMeshFilter<TMesh, TMesh>;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using MatrixType = CMSGNode::SparseMatrixType;

  itkNewMacro(Self);
  const char * GetNameOfClass() const override { return TWeighting::Name; }

  /** A copy of the result: n x n, n the node's number of points. */
  virtual MatrixType GetLaplacianMatrix() const;
  /** The node whose rings and points are read; not owned. */
  virtual void SetNode(CMSGNode * node);
  /** The weighting's parameter: lambda of Intrinsic2002 and IntrinsicNew; the other weightings
   *  read none. */
  virtual void SetParameter(double parameter);
  CMSGNode * GetNode() const { return m_Node; }
  double GetParameter() const { return m_Parameter; }

protected:
  CRingLaplacianMatrixGenerator();
  ~CRingLaplacianMatrixGenerator() override = default;
  /** Rebuilds the result; throws an itk::ExceptionObject without a node or usable rings. */
  void GenerateData() override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  MatrixType m_LaplacianMatrix;
  CMSGNode * m_Node = nullptr;
  double m_Parameter = 0.0;
};

} // namespace tolv

#endif
