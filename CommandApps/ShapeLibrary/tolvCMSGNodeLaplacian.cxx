// Selection of the Laplacian weighting of a surface-graph node.
#include "tolvCMSGNode.h"

#include "tolvLaplacianMatrixGenerators.h"

#include <itkMacro.h>

namespace tolv
{
namespace
{

/** Runs a generator on the node's mesh and hands out a copy of its result. */
template <typename TGenerator>
CMSGNode::SparseMatrixType Run(TGenerator * generator, MeshType * mesh)
{
  generator->SetInput(mesh);
  generator->UpdateLargestPossibleRegion();
  return generator->GetLaplacianMatrix();
}

template <typename TGenerator>
CMSGNode::SparseMatrixType RunOnEdgeMap(MeshType * mesh, CMSGNode::EdgeMapType * edgeMap)
{
  auto generator = TGenerator::New();
  generator->SetEdgeMap(edgeMap);
  return Run(generator.GetPointer(), mesh);
}

template <typename TGenerator>
CMSGNode::SparseMatrixType RunOnRings(MeshType * mesh, CMSGNode * node)
{
  auto generator = TGenerator::New();
  generator->SetNode(node);
  return Run(generator.GetPointer(), mesh);
}

template <typename TGenerator>
CMSGNode::SparseMatrixType RunOnRings(MeshType * mesh, CMSGNode * node, double parameter)
{
  auto generator = TGenerator::New();
  generator->SetNode(node);
  generator->SetParameter(parameter);
  return Run(generator.GetPointer(), mesh);
}

/** The Laplacian of weight-type code 0 to 7 by its generator. */
CMSGNode::SparseMatrixType RunGenerator(int weightType, double parameter, MeshType * mesh, CMSGNode::EdgeMapType * edgeMap,
                                        CMSGNode * node)
{
  switch (weightType)
  {
    case 0:
      return RunOnEdgeMap<CLaplacianMatrixGenerator<MeshType>>(mesh, edgeMap);
    case 1:
      return RunOnEdgeMap<CLaplacianMatrixGenerator_EdgeWeight<MeshType>>(mesh, edgeMap);
    case 2:
      return RunOnRings<CLaplacianMatrixGenerator_Cotangent<MeshType>>(mesh, node);
    case 3:
      return RunOnRings<CLaplacianMatrixGenerator_Levy2008<MeshType>>(mesh, node);
    case 4:
      return RunOnRings<CLaplacianMatrixGenerator_Intrinsic2002<MeshType>>(mesh, node, parameter);
    case 5:
      return RunOnRings<CLaplacianMatrixGenerator_Harmonic<MeshType>>(mesh, node);
    case 6:
      return RunOnRings<CLaplacianMatrixGenerator_IntrinsicNew<MeshType>>(mesh, node, parameter);
    default:
      return RunOnRings<CLaplacianMatrixGenerator_MeanValueCoordinates<MeshType>>(mesh, node);
  }
}

} // namespace

void CMSGNode::ComputeLaplacianMatrix(int weightType, double parameter)
{
  const int requested = weightType;
  if (weightType == StoredLaplacianWeightType)
  {
    weightType = m_LaplacianWeightType;
    parameter = m_LaplacianParameter;
  }
  SparseMatrixType().swap(m_LaplacianMatrix);
  // A node left with an empty Laplacian must not reach a solve: an unknown code is refused.
  if (!IsLaplacianWeightType(weightType))
  {
    if (requested == StoredLaplacianWeightType)
    {
      itkGenericExceptionMacro(<< "the stored Laplacian weight type " << weightType << " is not one of 0 to 7");
    }
    itkGenericExceptionMacro(<< "the Laplacian weight type " << weightType << " is not one of 0 to 8");
  }
  if (!m_Mesh)
  {
    // No points: the empty matrix is the Laplacian of none.
    m_LaplacianWeightType = weightType;
    return;
  }
  SparseMatrixType result = RunGenerator(weightType, parameter, m_Mesh, m_EdgeMap, this);
  m_LaplacianMatrix.swap(result);
  m_LaplacianWeightType = weightType;
}

} // namespace tolv
