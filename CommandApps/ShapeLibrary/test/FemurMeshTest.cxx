#include "RingsReference.h"
#include "tarvicProgramRunner.h"
#include "tolvCMSGNode.h"
#include "tolvCPointNeighborTable.h"
#include "tolvGetPointNeighborIds.h"
#include "tolvMeshFiles.h"

#include <vtkIdList.h>
#include <vtkPolyData.h>

#include <itkCrossHelper.h>

#include <gtest/gtest.h>

#include <cmath>

using tolv::CMSGNode;

namespace
{

std::filesystem::path FemurFile()
{
  return tarvic::testing::SharedDataDir() / "statismo" / "femur_meshes" / "VSD001_femur.vtk";
}

class FemurMeshTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!std::filesystem::exists(FemurFile()))
    {
      GTEST_SKIP() << "no shared data at " << FemurFile();
    }
  }
};

TEST_F(FemurMeshTest, RingsAndOutwardNormals)
{
  CMSGNode node(FemurFile().string(), tolv::MeshFileLegacyVTK);
  ASSERT_TRUE(node.HasMesh()) << node.GetReadError();
  const unsigned long n = node.GetNumberOfPoints();
  ASSERT_EQ(n, 18934u);
  ASSERT_EQ(node.GetMesh()->GetNumberOfCells(), 37864u);

  node.ComputeVertexNormals();
  node.BuildNeighborRings(1, true);
  // A closed surface (F = 2V - 4): 3F/2 edges, and every ring entry keeps two side neighbours.
  EXPECT_EQ(node.GetEdgeMap()->CastToSTLContainer().size(), 37864u * 3 / 2);
  std::size_t entries = 0;
  for (auto it = node.GetNeighborRingMap()->Begin(); it != node.GetNeighborRingMap()->End(); ++it)
  {
    entries += it.Value().size();
  }
  EXPECT_EQ(entries, 2 * node.GetEdgeMap()->CastToSTLContainer().size());

  node.BuildNeighborRings(3, true);
  EXPECT_EQ(node.GetNeighborRingLevel(), 3);
  node.ComputeVertexNormals();

  CMSGNode::PointType centroid(0.0);
  for (unsigned long i = 0; i < n; ++i)
  {
    CMSGNode::PointType p;
    node.GetPoint(i, p);
    for (int k = 0; k < 3; ++k)
    {
      centroid[k] += p[k] / static_cast<double>(n);
    }
  }
  // Each vertex stands for a third of the area of its triangles; the enclosed volume follows from
  // the triangles' orientation.
  std::vector<double> vertexArea(n, 0.0);
  double volume = 0.0;
  auto mesh = node.GetMesh();
  for (auto it = mesh->GetCells()->Begin(); it != mesh->GetCells()->End(); ++it)
  {
    const auto * ids = it.Value()->PointIdsBegin();
    const auto & a = mesh->GetPoint(ids[0]);
    const auto & b = mesh->GetPoint(ids[1]);
    const auto & c = mesh->GetPoint(ids[2]);
    const auto cross = itk::CrossProduct(b - a, c - a);
    for (int k = 0; k < 3; ++k)
    {
      vertexArea[ids[k]] += cross.GetNorm() / 6.0;
    }
    volume += (a - centroid) * itk::CrossProduct(b - centroid, c - centroid) / 6.0;
  }
  ASSERT_GT(volume, 0.0);

  std::size_t outward = 0;
  double flux = 0.0;
  auto normals = node.GetNormalMap();
  for (unsigned long i = 0; i < n; ++i)
  {
    const auto & normal = normals->ElementAt(i).normal;
    ASSERT_NEAR(normal.GetNorm(), 1.0, 1e-12) << "vertex " << i;
    CMSGNode::PointType p;
    node.GetPoint(i, p);
    outward += normal * (p - centroid) > 0.0;
    flux += vertexArea[i] * (normal * (p - centroid));
  }
  // A long, bent bone: the centroid lies off the shaft, so the medial face of the shaft looks
  // inward from it; still a clear majority of the normals points away from the centroid...
  const double fraction = static_cast<double>(outward) / static_cast<double>(n);
  EXPECT_GT(fraction, 0.65);
  // ... and their flux is three times the enclosed volume, as it is for outward normals.
  EXPECT_NEAR(flux / (3.0 * volume), 1.0, 0.02);
  std::cout << "outward from the centroid: " << fraction * 100.0 << " %, flux / 3V: " << flux / (3.0 * volume) << std::endl;
}

TEST_F(FemurMeshTest, NeighbourTableMatchesCellLinkQueries)
{
  CMSGNode node(FemurFile().string(), tolv::MeshFileLegacyVTK);
  ASSERT_TRUE(node.HasMesh()) << node.GetReadError();
  vtkSmartPointer<vtkPolyData> polyData;
  node.GetPolyData(polyData, false);
  const tolv::CPointNeighborTable table(polyData);
  ASSERT_EQ(table.GetNumberOfPoints(), node.GetNumberOfPoints());
  for (vtkIdType i = 0; i < polyData->GetNumberOfPoints(); ++i)
  {
    auto ids = tolv::GetPointNeighborIds(polyData, i);
    const std::vector<long long> expected(ids->begin(), ids->end());
    const std::vector<long long> got(table.Begin(static_cast<std::size_t>(i)), table.End(static_cast<std::size_t>(i)));
    ASSERT_EQ(got, expected) << "point " << i;
  }
}

TEST_F(FemurMeshTest, SameRingsAsTheStepByStepConstruction)
{
  CMSGNode fast(FemurFile().string(), tolv::MeshFileLegacyVTK);
  CMSGNode reference(FemurFile().string(), tolv::MeshFileLegacyVTK);
  ASSERT_TRUE(fast.HasMesh());
  fast.ComputeVertexNormals();
  reference.ComputeVertexNormals();
  fast.BuildNeighborRings(2, true);
  ringsreference::BuildNeighborRingsStepByStep(reference, 2, true);
  ringsreference::ExpectSameRings(fast, reference);
}

} // namespace
