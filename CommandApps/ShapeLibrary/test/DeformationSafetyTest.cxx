// What the deformation does with input it cannot solve, and with an owner that deletes the graph
// first.
#include "DeformationTestSupport.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"

#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace deformationtest;
using tarvic::testing::TemporaryFolder;
using tolv::CMSGNode;
using SparseMatrixType = CMSGNode::SparseMatrixType;

namespace
{

/** Keeps the weighted Laplacian it is given and lets a test change the stacked matrix. */
class CapturingFilter : public SimilarityFilter
{
public:
  using Self = CapturingFilter;
  using Pointer = itk::SmartPointer<Self>;
  itkNewMacro(Self);

  // Refreshed on each call of BuildStackedMatrix, so it holds the matrix of the latest call and
  // stays empty until a step has run.
  SparseMatrixType m_Weighted;
  // Runs on the finished stack. An empty function means that the system is left as the base class
  // built it.
  std::function<void(SparseMatrixType &)> m_Tamper;

  // The Laplacian is copied before the base class works, and the change comes after it, since the
  // base class fills the stacked matrix and a change made earlier would be lost. What a test
  // writes here is what the rest of the step gets to solve.
  void BuildStackedMatrix(unsigned int nodeIndex, SparseMatrixType & stacked, const SparseMatrixType & laplacian,
                          unsigned long n) override
  {
    m_Weighted = laplacian;
    SimilarityFilter::BuildStackedMatrix(nodeIndex, stacked, laplacian, n);
    if (m_Tamper)
    {
      m_Tamper(stacked);
    }
  }

protected:
  CapturingFilter() = default;
};

class DeformationSafetyTest : public ::testing::Test
{
protected:
  TemporaryFolder m_Folder{ "deformation-safety" };
  // Holds the graph by pointer so that a test can delete it before the filter. The node that
  // m_Node points to goes with it.
  std::unique_ptr<tolv::CMSG> m_Graph = std::make_unique<tolv::CMSG>();
  CMSGNode * m_Node = nullptr;
  FunctionForceDecision::Pointer m_Decision;

  // The rings are built at level 2, the level that MakeFilter sets as both the smallest and the
  // largest ring. m_Decision starts with a zero force, and a test puts its own function into it.
  void SetUp() override
  {
    m_Node = MakeShapeFitterNode(tarvic::testing::MakeIcosphere(2, 10.0), m_Folder.Path());
    AddPreparedNode(*m_Graph, m_Node);
    BuildRingsAndLaplacian(*m_Node, 2);
    m_Decision = ConstantForce(m_Graph.get(), VectorType(0.0));
  }

  // Gives back a filter that is ready for DeformStep or Deform. It shares m_Decision with the
  // fixture, so a force function set before the step counts, whether that happens before or after
  // this call.
  CapturingFilter::Pointer MakeFilter()
  {
    auto filter = CapturingFilter::New();
    filter->m_CMSG = m_Graph.get();
    filter->SetDecision(m_Decision);
    filter->SetMaxAlpha(5.0);
    filter->SetMaxRing(2);
    filter->SetMinRing(2);
    filter->InitializeDeformation();
    return filter;
  }
};

} // namespace

TEST_F(DeformationSafetyTest, LaplacianRowWeightGrowsWithTheForceLength)
{
  // Vertex 0: length 3, weight 3 alpha; vertex 1: length 0.5, weight alpha; the rest: no force.
  m_Decision->m_Force = [](std::size_t, unsigned long vertex) {
    VectorType force(0.0);
    if (vertex == 0)
    {
      force[1] = 3.0;
    }
    if (vertex == 1)
    {
      force[2] = 0.5;
    }
    return force;
  };
  auto filter = MakeFilter();
  // Takes the step's printed text out of the test log. GoogleTest allows one capture at a time, so
  // each has to be ended before the next one starts.
  testing::internal::CaptureStdout();
  filter->DeformStep();
  testing::internal::GetCapturedStdout();
  // Read after the step on purpose: the comparison holds only if the filter weighted a copy and
  // left the node's own matrix as it was.
  const SparseMatrixType laplacian = m_Node->GetLaplacianMatrix();
  const double alpha = 5.0;
  // With alpha 5, row 0 is weighted by 15 and rows 1 and 2 by 5. Row 1 shows that a force shorter
  // than 1 does not lower the weight, and row 2 that a vertex without force keeps the plain alpha.
  for (const auto & [row, weight] : { std::pair{ 0ul, 3.0 * alpha }, std::pair{ 1ul, alpha }, std::pair{ 2ul, alpha } })
  {
    for (std::size_t column = 0; column < laplacian.size2(); ++column)
    {
      const double expected = weight * laplacian(row, column);
      // The tolerance is relative, so where the Laplacian has a zero the weighted entry must be
      // exactly zero too.
      EXPECT_NEAR(filter->m_Weighted(row, column), expected, 1e-12 * std::abs(expected)) << row << ", " << column;
    }
  }
}

TEST_F(DeformationSafetyTest, AFailedSolveEndsTheRunAndLeavesTheSurfaceAlone)
{
  struct Case
  {
    const char * name;
    bool forceNotFinite;
    std::function<void(SparseMatrixType &)> spoil;
    std::string message;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The changes touch stored values only and keep the sparsity pattern. The first case leaves the
  // matrix alone and spoils the force instead; in the last one all stored values are zero, so the
  // matrix maps every vector to zero and cannot be positive definite.
  const std::vector<Case> cases = {
    { "a force that is not finite", true, nullptr, "the external force of vertex 7 is not finite" },
    { "a system value that is not finite", false, [nan](SparseMatrixType & stacked) { stacked.value_data()[3] = nan; },
      "not finite" },
    { "a system that is not positive definite", false,
      [](SparseMatrixType & stacked) { std::fill(stacked.value_data().begin(), stacked.value_data().end(), 0.0); },
      "not positive definite" },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    const bool forceNotFinite = c.forceNotFinite;
    // In the first case vertex 7 gets NaN in its components and the others 0.5; in the other cases
    // all vertices get 0.5, so the failure comes from the matrix alone.
    m_Decision->m_Force = [forceNotFinite, nan](std::size_t, unsigned long vertex) {
      return VectorType(vertex == 7 && forceNotFinite ? nan : 0.5);
    };
    auto filter = MakeFilter();
    filter->m_Tamper = c.spoil;
    // The node is shared by all cases. As a failed run must leave the points bit for bit as they
    // were, each case starts from the same surface.
    const auto before = PointsOf(*m_Node);
    testing::internal::CaptureStdout();
    try
    {
      filter->Deform();
      // Records the failure without leaving the test, so that the capture below is still ended.
      ADD_FAILURE() << "no exception";
    }
    catch (const itk::ExceptionObject & failure)
    {
      const std::string description = failure.GetDescription();
      EXPECT_NE(description.find(c.message), std::string::npos) << description;
      EXPECT_NE(description.find("surface 0"), std::string::npos) << description;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(PointsOf(*m_Node), before);
  }
}

TEST_F(DeformationSafetyTest, TheFilterMayOutliveTheGraph)
{
  m_Decision->m_Force = [](std::size_t, unsigned long) { return VectorType(0.25); };
  auto filter = MakeFilter();
  testing::internal::CaptureStdout();
  filter->DeformStep();
  testing::internal::GetCapturedStdout();
  // Kept so that the map can still be looked at after both the graph and the filter are gone.
  const auto forces = m_Node->GetExtMap();
  ASSERT_EQ(forces->Size(), m_Node->GetNumberOfPoints());

  // The graph (and its node) go first; the filter then empties the maps it holds, not the nodes.
  m_Graph.reset();
  m_Node = nullptr;
  EXPECT_GT(forces->Size(), 0u);
  filter = nullptr;
  EXPECT_EQ(forces->Size(), 0u);
}

TEST_F(DeformationSafetyTest, TheFilterEmptiesTheForcesOfALiveGraphWhenItGoes)
{
  auto filter = MakeFilter();
  testing::internal::CaptureStdout();
  filter->DeformStep();
  testing::internal::GetCapturedStdout();
  // Put in by hand so that the last check has an entry to see removed and does not pass on a map
  // that was empty all along.
  m_Node->GetCloseExtMap()->InsertElement(0, CMSGNode::CloseExtMapElement());
  ASSERT_GT(m_Node->GetExtMap()->Size(), 0u);
  filter = nullptr;
  EXPECT_EQ(m_Node->GetExtMap()->Size(), 0u);
  EXPECT_EQ(m_Node->GetCloseExtMap()->Size(), 0u);
}

// Takes one filter through the missing pieces in turn: no graph, then a graph without
// initialisation, then a graph whose node has no rings or Laplacian.
TEST_F(DeformationSafetyTest, AStepWithoutGraphInitialisationOrLaplacianIsRefused)
{
  auto filter = SimilarityFilter::New();
  // No decision is set on this filter, so it has to be told to go on without one.
  filter->SetSkipDecision(true);
  EXPECT_THROW(filter->InitializeDeformation(), itk::ExceptionObject); // no graph
  filter->m_CMSG = m_Graph.get();
  EXPECT_THROW(filter->DeformStep(), itk::ExceptionObject); // not initialised

  // A surface whose rings and Laplacian were never built.
  tolv::CMSG graph;
  graph.AddNode(MakeShapeFitterNode(tarvic::testing::MakeIcosphere(1, 10.0), m_Folder.Path()), 0);
  filter->m_CMSG = &graph;
  // This passes although the rings are missing; they are asked for only when the step runs. The
  // local graph is destroyed before the filter, which was declared earlier.
  filter->InitializeDeformation();
  testing::internal::CaptureStdout();
  try
  {
    filter->DeformStep();
    ADD_FAILURE() << "no exception";
  }
  catch (const itk::ExceptionObject & failure)
  {
    EXPECT_NE(std::string(failure.GetDescription()).find("the rings and the Laplacian must be built first"),
              std::string::npos);
  }
  testing::internal::GetCapturedStdout();
}
