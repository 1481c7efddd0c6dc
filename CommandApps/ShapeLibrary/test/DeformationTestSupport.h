#ifndef DeformationTestSupport_h
#define DeformationTestSupport_h

#include "tolvCLaplacianDeformationFilter.h"
#include "tolvCLaplacianSimilarityTransformFilter.h"
#include "tolvCMSG.h"
#include "tolvCMSGImageFactorDecision.h"
#include "tolvCMSGNode.h"

#include <vtkSmartPointer.h>

#include <filesystem>
#include <functional>

class vtkPolyData;

namespace deformationtest
{

using BaseFilter = tolv::CLaplacianDeformationFilter<tolv::MeshType, tolv::MeshType, tolv::MaskImageType>;
using SimilarityFilter = tolv::CLaplacianSimilarityTransformFilter<tolv::MeshType, tolv::MeshType, tolv::MaskImageType>;
using VectorType = tolv::CMSGNode::VectorType;

/** A decision that gives every vertex of every node the force that a function of the node's index
 *  and the vertex id returns. */
class FunctionForceDecision : public tolv::CMSGImageFactorDecision<tolv::MaskImageType>
{
public:
  using Self = FunctionForceDecision;
  using Pointer = itk::SmartPointer<Self>;
  itkNewMacro(Self);

  std::function<VectorType(std::size_t node, unsigned long vertex)> m_Force = [](std::size_t, unsigned long) {
    return VectorType(0.0);
  };

  void ComputeExtMap() override;

protected:
  FunctionForceDecision() = default;
};

/** The same force for every vertex. */
FunctionForceDecision::Pointer ConstantForce(tolv::CMSG * graph, const VectorType & force);

/** A mask of value 1 inside the sphere of `radius` around the origin, on a 1 mm grid of `side`
 *  voxels per axis centred there. */
tolv::MaskImageType::Pointer MakeSphereMask(double radius, unsigned side);

/** A node made from the polydata (through a file in `folder`) with ShapeFitter's parameters: the
 *  object value 1 as a list, gamma 1, contact offset 0, weight type 7 with parameter 1. */
tolv::CMSGNode * MakeShapeFitterNode(vtkPolyData * surface, const std::filesystem::path & folder);

/** A graph of one node at level 0, with the normals computed and the ExtMap cleared. */
void AddPreparedNode(tolv::CMSG & graph, tolv::CMSGNode * node);

/** Rings with side neighbours and the Laplacian of the stored weighting at `ringLevel`. */
void BuildRingsAndLaplacian(tolv::CMSGNode & node, int ringLevel);

/** The mesh points of a node in double precision. */
std::vector<itk::Point<double, 3>> PointsOf(const tolv::CMSGNode & node);

} // namespace deformationtest

#endif
