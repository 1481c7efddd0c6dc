/*
 * Builds the small scenes that the deformation tests run on: a node with fixed parameters, a graph
 * that takes it over, a spherical mask and a decision whose forces come from a function. A node is
 * made first, then added to a graph, and then given its rings and Laplacian. The decision writes
 * its forces into the ExtMap of the graph's nodes when ComputeExtMap runs.
 */
#include "DeformationTestSupport.h"

#include "ShapeTestMeshes.h"
#include "tarvicImageOnGrid.h"

namespace deformationtest
{

void FunctionForceDecision::ComputeExtMap()
{
  if (!m_CMSG)
  {
    return;
  }
  const std::vector<tolv::CMSGNode *> nodes = m_CMSG->GetNodes();
  for (std::size_t k = 0; k < nodes.size(); ++k)
  {
    auto map = nodes[k]->GetExtMap();
    for (unsigned long i = 0; i < nodes[k]->GetNumberOfPoints(); ++i)
    {
      tolv::CMSGNode::ExtMapElement element;
      element.force = m_Force(k, i);
      // An entry already stored under this vertex id is replaced, so repeated steps do not pile up
      // forces.
      map->InsertElement(i, element);
    }
  }
}

FunctionForceDecision::Pointer ConstantForce(tolv::CMSG * graph, const VectorType & force)
{
  auto decision = FunctionForceDecision::New();
  decision->m_CMSG = graph;
  decision->m_Force = [force](std::size_t, unsigned long) { return force; };
  return decision;
}

tolv::MaskImageType::Pointer MakeSphereMask(double radius, unsigned side)
{
  tarvic::testing::MaskSpec spec;
  spec.shape = tarvic::testing::MaskShape::Sphere;
  spec.size = { side, side, side };
  // Centres the grid on zero: side 41 gives -20, so the voxel centres run from -20 to 20. An even
  // side puts zero between two voxels, as side 4 gives -1.5.
  const double origin = -0.5 * static_cast<double>(side - 1);
  spec.origin = { origin, origin, origin };
  spec.radii = { radius, radius, radius };
  return tarvic::testing::MakeMaskImage<tolv::MaskImageType>(spec);
}

tolv::CMSGNode * MakeShapeFitterNode(vtkPolyData * surface, const std::filesystem::path & folder)
{
  // The caller owns the released node until it is handed to a graph, as AddPreparedNode does.
  tolv::CMSGNode * node = shapetest::MakeNode(surface, folder).release();
  node->SetObjectValueMode(0);
  node->SetRange(10.0);
  node->SetGamma(1.0);
  node->SetDoubleValue(0.0);
  node->AddObjectValue(1.0);
  node->SetLaplacianWeightType(7);
  node->SetLaplacianParameter(1.0);
  return node;
}

void AddPreparedNode(tolv::CMSG & graph, tolv::CMSGNode * node)
{
  graph.AddNode(node, 0);
  node->StorePreviousNormals();
  node->ComputeVertexNormals();
  node->ClearExtMap();
}

void BuildRingsAndLaplacian(tolv::CMSGNode & node, int ringLevel)
{
  node.BuildNeighborRings(ringLevel, true);
  node.ComputeLaplacianMatrix(tolv::CMSGNode::StoredLaplacianWeightType, 0.5);
}

std::vector<itk::Point<double, 3>> PointsOf(const tolv::CMSGNode & node)
{
  std::vector<itk::Point<double, 3>> points;
  for (unsigned long i = 0; i < node.GetNumberOfPoints(); ++i)
  {
    tolv::CMSGNode::PointType p;
    node.GetPoint(i, p);
    points.emplace_back(p);
  }
  return points;
}

} // namespace deformationtest
