#include "DeformationTestSupport.h"
#include "ShapeTestMeshes.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tolvCMSGImageFactorDecision_SurfaceNormal.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

using namespace deformationtest;
using tarvic::testing::TemporaryFolder;
using tolv::CMSGNode;
using PointList = std::vector<itk::Point<double, 3>>;

namespace
{

/** An icosphere with one more point that no triangle uses (it has no ring neighbours). */
vtkSmartPointer<vtkPolyData> IcosphereWithLoosePoint(int subdivisions, double radius)
{
  auto sphere = tarvic::testing::MakeIcosphere(subdivisions, radius);
  sphere->GetPoints()->InsertNextPoint(0.5, 0.25, -0.125);
  return sphere;
}

int CountLines(const std::string & text, const std::string & line)
{
  std::istringstream lines(text);
  int count = 0;
  for (std::string current; std::getline(lines, current);)
  {
    count += current == line ? 1 : 0;
  }
  return count;
}

class DeformationFilterTest : public ::testing::Test
{
protected:
  TemporaryFolder m_Folder{ "deformation" };
  tolv::CMSG m_Graph;
  CMSGNode * m_Node = nullptr;

  void AddSurface(vtkPolyData * surface)
  {
    m_Node = MakeShapeFitterNode(surface, m_Folder.Path());
    AddPreparedNode(m_Graph, m_Node);
  }

  /** A base filter on the graph with zero forces (no decision) and the given alpha settings. */
  BaseFilter::Pointer MakeBaseFilter(int alphaMode, double maxAlpha, double minAlpha, double alphaSteps)
  {
    auto filter = BaseFilter::New();
    filter->m_CMSG = &m_Graph;
    filter->SetSkipDecision(true);
    filter->SetIterations(100);
    filter->SetAlphaMode(alphaMode);
    filter->SetMaxAlpha(maxAlpha);
    filter->SetMinAlpha(minAlpha);
    filter->SetAlphaSteps(alphaSteps);
    filter->InitializeDeformation();
    return filter;
  }

  /** A similarity filter set up as ShapeFitter sets it up. */
  SimilarityFilter::Pointer MakeSimilarityFilter(tolv::CMSGImageFactorDecision<tolv::MaskImageType> * decision, int maxRing,
                                                 int minRing, int iterations = 1000)
  {
    auto filter = SimilarityFilter::New();
    filter->m_CMSG = &m_Graph;
    filter->SetDecision(decision);
    filter->SetSkipDecision(decision == nullptr);
    filter->SetIterations(iterations);
    filter->SetCloseDistance(0.0);
    filter->SetAuxiliaryMode(tolv::AuxiliaryModeNone);
    filter->m_DisplacementThreshold = 0.01;
    filter->m_MeanDisplacementThreshold = 0.01;
    filter->SetAlphaMode(tolv::AlphaModeAllVerticesRule);
    filter->SetMinAlpha(1.0);
    filter->SetMaxAlpha(5.0);
    filter->SetAlphaSteps(0.0);
    filter->SetMaxRing(maxRing);
    filter->SetMinRing(minRing);
    filter->InitializeDeformation();
    return filter;
  }
};

} // namespace

// Forces of (1, 0, 0) everywhere: the Laplacian rows sum to zero, so the global solve translates
// the surface, and every local fit is that translation. The loose point has no ring neighbours: its
// local fit has no unique solution and it keeps its globally solved position, which is the same.
TEST_F(DeformationFilterTest, PureTranslationMovesEveryVertexByExactlyOneAlongX)
{
  for (const bool similarity : { false, true })
  {
    SCOPED_TRACE(similarity ? "similarity filter" : "base filter");
    m_Graph.Initialize();
    AddSurface(IcosphereWithLoosePoint(2, 10.0));
    BuildRingsAndLaplacian(*m_Node, 2);
    auto decision = ConstantForce(&m_Graph, VectorType(std::array<double, 3>{ 1.0, 0.0, 0.0 }.data()));
    const PointList before = PointsOf(*m_Node);
    testing::internal::CaptureStdout();
    if (similarity)
    {
      auto filter = MakeSimilarityFilter(decision, 2, 2);
      filter->DeformStep();
      EXPECT_NEAR(filter->GetMeanDisplacement(0), 1.0, 1e-6);
    }
    else
    {
      auto filter = MakeBaseFilter(0, 10.0, 1.0, 20.0);
      filter->SetSkipDecision(false);
      filter->SetDecision(decision);
      filter->DeformStep();
    }
    testing::internal::GetCapturedStdout();
    const PointList after = PointsOf(*m_Node);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
    {
      EXPECT_NEAR(after[i][0] - before[i][0], 1.0, 2e-6) << "vertex " << i;
      EXPECT_NEAR(after[i][1] - before[i][1], 0.0, 2e-6) << "vertex " << i;
      EXPECT_NEAR(after[i][2] - before[i][2], 0.0, 2e-6) << "vertex " << i;
    }
  }
}

TEST_F(DeformationFilterTest, ZeroForcesLeaveTheSurfaceFixed)
{
  for (const bool similarity : { false, true })
  {
    SCOPED_TRACE(similarity ? "similarity filter" : "base filter");
    m_Graph.Initialize();
    AddSurface(tarvic::testing::MakeIcosphere(3, 10.0));
    BuildRingsAndLaplacian(*m_Node, 3);
    const PointList before = PointsOf(*m_Node);
    testing::internal::CaptureStdout();
    if (similarity)
    {
      auto filter = MakeSimilarityFilter(nullptr, 3, 3);
      filter->DeformStep();
      EXPECT_EQ(filter->GetMeanDisplacement(0), 0.0);
    }
    else
    {
      MakeBaseFilter(2, 10.0, 1.0, 20.0)->DeformStep();
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(PointsOf(*m_Node), before);
    for (const auto & entry : m_Node->GetDeformationMap()->CastToSTLConstContainer())
    {
      EXPECT_EQ(entry.second.displacement, 0.0);
    }
  }
}

// A vertex without a target (a zero force: the image decision found no boundary within its search
// range) is carried by its neighbourhood rather than held where it stands, which would leave it
// behind as a spike: under forces of (1, 0, 0) everywhere but on a cap, the cap moves with the
// rest of the surface. Ring levels 1 and 3 reach the cap's inner vertices through few or many
// neighbours.
TEST_F(DeformationFilterTest, VerticesWithoutATargetFollowTheirNeighbourhood)
{
  for (const int ring : { 1, 3 })
  {
    SCOPED_TRACE("ring level " + std::to_string(ring));
    m_Graph.Initialize();
    AddSurface(tarvic::testing::MakeIcosphere(3, 10.0));
    BuildRingsAndLaplacian(*m_Node, ring);
    const PointList before = PointsOf(*m_Node);
    auto decision = FunctionForceDecision::New();
    decision->m_CMSG = &m_Graph;
    decision->m_Force = [&before](std::size_t, unsigned long i) {
      return before[i][2] > 6.0 ? VectorType(0.0) : VectorType(std::array<double, 3>{ 1.0, 0.0, 0.0 }.data());
    };
    auto filter = MakeSimilarityFilter(decision, ring, ring);
    testing::internal::CaptureStdout();
    filter->DeformStep();
    testing::internal::GetCapturedStdout();
    const PointList after = PointsOf(*m_Node);
    ASSERT_EQ(after.size(), before.size());
    std::size_t cap = 0;
    double largest = 0.0; // from the translation by (1, 0, 0)
    std::size_t worst = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
    {
      cap += before[i][2] > 6.0 ? 1 : 0;
      const double off = std::hypot(after[i][0] - before[i][0] - 1.0, after[i][1] - before[i][1],
                                    after[i][2] - before[i][2]);
      if (off > largest)
      {
        largest = off;
        worst = i;
      }
    }
    EXPECT_GT(cap, 50u);
    EXPECT_LT(largest, 0.01) << "vertex " << worst << " at z = " << before[worst][2] << " moved by "
                             << after[worst] - before[worst];
  }
}

// A surface that never moves settles at every step from the second on, so each step after the
// first lowers its weight by the rule of the alpha mode.
TEST_F(DeformationFilterTest, AlphaRulesLowerTheWeightStepByStep)
{
  struct Case
  {
    const char * name;
    int alphaMode;
    double maxAlpha, minAlpha, alphaSteps;
    std::vector<double> alphaAfterStep; // from the first step on
    std::size_t convergedAfterStep;     // 1-based
  };
  std::vector<double> allVertices{ 10.0 };
  for (int lowering = 1; lowering <= 20; ++lowering)
  {
    allVertices.push_back(10.0 - 0.45 * lowering);
  }
  allVertices.push_back(1.0);
  const std::vector<Case> cases = {
    { "fixed weight", 0, 10.0, 1.0, 20.0, { 10.0, 10.0 }, 2 },
    { "mean displacement", 1, 10.0, 4.0, 4.0, { 10.0, 7.5, 5.0, 4.0, 4.0, 4.0 }, 6 },
    { "all vertices", 2, 10.0, 1.0, 20.0, allVertices, 22 },
  };
  AddSurface(tarvic::testing::MakeIcosphere(1, 10.0));
  BuildRingsAndLaplacian(*m_Node, 1);
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.name);
    auto filter = MakeBaseFilter(c.alphaMode, c.maxAlpha, c.minAlpha, c.alphaSteps);
    testing::internal::CaptureStdout();
    for (std::size_t step = 1; step <= c.alphaAfterStep.size(); ++step)
    {
      filter->DeformStep();
      EXPECT_NEAR(filter->GetNodeAlpha(0), c.alphaAfterStep[step - 1], 1e-12) << "step " << step;
      EXPECT_EQ(filter->IsNodeConverged(0), step >= c.convergedAfterStep) << "step " << step;
    }
    testing::internal::GetCapturedStdout();
  }

  // The run itself stops at convergence, well before its limit, and says nothing about a limit.
  auto filter = MakeBaseFilter(2, 10.0, 1.0, 20.0);
  testing::internal::CaptureStdout();
  filter->Deform();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(CountLines(printed, "Count 42"), 21);
  EXPECT_TRUE(filter->IsNodeConverged(0));
  EXPECT_FALSE(filter->GetStepLimitReached());
  EXPECT_EQ(printed.find("Warning"), std::string::npos);
}

TEST_F(DeformationFilterTest, RingPhaseLowersTheRingLevelAtEachSettledStep)
{
  struct Case
  {
    int maxRing, minRing;
    int ringPhaseSteps;
    std::vector<std::string> levelLines; // the ring phase's "Current Level of Neighbor: " lines
  };
  const std::vector<Case> cases = {
    { 3, 3, 1, { "Current Level of Neighbor:  3" } },
    { 3, 1, 3, { "Current Level of Neighbor:  3", "Current Level of Neighbor:  2", "Current Level of Neighbor:  1" } },
  };
  AddSurface(tarvic::testing::MakeIcosphere(2, 10.0));
  for (const Case & c : cases)
  {
    SCOPED_TRACE(std::to_string(c.maxRing) + " to " + std::to_string(c.minRing));
    auto filter = MakeSimilarityFilter(nullptr, c.maxRing, c.minRing);
    testing::internal::CaptureStdout();
    filter->Deform();
    const std::string printed = testing::internal::GetCapturedStdout();
    // Zero forces: every step settles, so the ring phase takes one step per level and the final
    // phase one step.
    EXPECT_EQ(filter->GetStep(), c.ringPhaseSteps + 1);
    EXPECT_EQ(CountLines(printed, "Iteration:  " + std::to_string(c.ringPhaseSteps)), 1);
    EXPECT_EQ(CountLines(printed, "Iteration:  " + std::to_string(c.ringPhaseSteps + 1)), 0);
    for (const std::string & line : c.levelLines)
    {
      EXPECT_EQ(CountLines(printed, line), 1) << line;
    }
    EXPECT_EQ(CountLines(printed, "Current Level of Neighbors " + std::to_string(c.minRing)), 1);
    EXPECT_EQ(CountLines(printed, "MeanDisplacement 0"), c.ringPhaseSteps + 1);
    EXPECT_EQ(filter->GetRingLevel(0), c.minRing);
    EXPECT_EQ(m_Node->GetNeighborRingLevel(), c.minRing);
    EXPECT_TRUE(filter->IsNodeConverged(0));
    EXPECT_FALSE(filter->GetStepLimitReached());
    // The final phase runs at the minimum weight.
    EXPECT_EQ(filter->GetMaxAlpha(), 1.0);
    EXPECT_EQ(filter->GetNodeAlpha(0), 1.0);
  }
}

TEST_F(DeformationFilterTest, ASurfaceThatSettlesEarlyWaitsForTheOther)
{
  AddSurface(tarvic::testing::MakeIcosphere(1, 10.0));
  CMSGNode * early = m_Node;
  AddSurface(tarvic::testing::MakeIcosphere(1, 10.0));
  CMSGNode * late = m_Node;
  // The second surface is pushed by 1 along x in the first three steps.
  auto decision = FunctionForceDecision::New();
  decision->m_CMSG = &m_Graph;
  int calls = 0;
  decision->m_Force = [&calls](std::size_t node, unsigned long vertex) {
    calls += node == 0 && vertex == 0 ? 1 : 0;
    return VectorType(std::array<double, 3>{ node == 1 && calls <= 3 ? 1.0 : 0.0, 0.0, 0.0 }.data());
  };
  auto filter = MakeSimilarityFilter(decision, 3, 3);
  const PointList earlyBefore = PointsOf(*early);
  const PointList lateBefore = PointsOf(*late);
  testing::internal::CaptureStdout();
  filter->Deform();
  const std::string printed = testing::internal::GetCapturedStdout();
  // Ring phase: both in step 1, only the late one in steps 2 to 4 (it settles in step 4); final
  // phase: both settle in step 5.
  EXPECT_EQ(filter->GetStep(), 5);
  EXPECT_EQ(CountLines(printed, "Iteration:  4"), 1);
  EXPECT_EQ(CountLines(printed, "Iteration:  5"), 0);
  EXPECT_EQ(CountLines(printed, "MeanDisplacement 1"), 3);
  EXPECT_EQ(CountLines(printed, "MeanDisplacement 0"), 4);
  EXPECT_TRUE(filter->IsNodeConverged(0));
  EXPECT_TRUE(filter->IsNodeConverged(1));
  EXPECT_EQ(PointsOf(*early), earlyBefore);
  const PointList lateAfter = PointsOf(*late);
  for (std::size_t i = 0; i < lateAfter.size(); ++i)
  {
    EXPECT_NEAR(lateAfter[i][0] - lateBefore[i][0], 3.0, 1e-5) << "vertex " << i;
  }
}

TEST_F(DeformationFilterTest, StepLimitEndsARunThatWouldNotSettle)
{
  AddSurface(tarvic::testing::MakeIcosphere(2, 10.0));
  // A steady push never lets the surface settle: each step moves it by 1 along x.
  auto decision = ConstantForce(&m_Graph, VectorType(std::array<double, 3>{ 1.0, 0.0, 0.0 }.data()));
  auto filter = MakeSimilarityFilter(decision, 3, 3, 5);
  const PointList before = PointsOf(*m_Node);
  testing::internal::CaptureStdout();
  filter->Deform();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(filter->GetStep(), 5);
  EXPECT_TRUE(filter->GetStepLimitReached());
  EXPECT_EQ(CountLines(printed, "Iteration:  5"), 1);
  EXPECT_NE(printed.find("Warning: the deformation reached its limit of 5 steps before every surface settled"),
            std::string::npos);
  const PointList after = PointsOf(*m_Node);
  for (std::size_t i = 0; i < after.size(); ++i)
  {
    EXPECT_NEAR(after[i][0] - before[i][0], 5.0, 1e-5) << "vertex " << i;
  }
}

TEST_F(DeformationFilterTest, RingLevelsOutOfOrderAreRefusedBeforeTheRun)
{
  AddSurface(tarvic::testing::MakeIcosphere(1, 10.0));
  const PointList before = PointsOf(*m_Node);
  const auto makeFilter = [this](int maxRing, int minRing) {
    auto filter = SimilarityFilter::New();
    filter->m_CMSG = &m_Graph;
    filter->SetSkipDecision(true);
    filter->SetMaxRing(maxRing);
    filter->SetMinRing(minRing);
    return filter;
  };
  for (const auto & [maxRing, minRing] : { std::pair{ 2, 3 }, std::pair{ 1, 0 }, std::pair{ 0, -1 } })
  {
    SCOPED_TRACE(std::to_string(maxRing) + " to " + std::to_string(minRing));
    EXPECT_THROW(makeFilter(maxRing, minRing)->InitializeDeformation(), itk::ExceptionObject);
  }
  // Also when the minimum is changed after a good initialisation.
  for (const int minRing : { 4, 0 })
  {
    SCOPED_TRACE("minimum changed to " + std::to_string(minRing));
    auto filter = makeFilter(3, 1);
    filter->InitializeDeformation();
    filter->SetMinRing(minRing);
    EXPECT_THROW(filter->Deform(), itk::ExceptionObject);
    EXPECT_EQ(filter->GetStep(), 0);
  }
  EXPECT_EQ(PointsOf(*m_Node), before);
}

// ShapeFitter's settings on a sphere of radius 10 inside a mask sphere of radius 14: the surface
// grows to the boundary of the mask.
TEST_F(DeformationFilterTest, SphereTemplateGrowsToTheMaskBoundary)
{
  constexpr double maskRadius = 14.0;
  AddSurface(tarvic::testing::MakeIcosphere(3, 10.0));
  auto mask = MakeSphereMask(maskRadius, 41);
  auto decision = tolv::CMSGImageFactorDecision_SurfaceNormal<tolv::MaskImageType>::New();
  decision->m_CMSG = &m_Graph;
  decision->SetImage(mask);
  decision->SetSample(0.1);
  decision->SetDirection(2);
  decision->SetRange(10.0);
  decision->SetEdge(0.1);
  auto filter = MakeSimilarityFilter(decision, 3, 1);
  filter->SetImage(mask);
  testing::internal::CaptureStdout();
  filter->Deform();
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(filter->GetStepLimitReached());

  double sum = 0.0;
  double largest = 0.0;
  const PointList points = PointsOf(*m_Node);
  for (const auto & p : points)
  {
    const double distance = std::abs(p.GetVectorFromOrigin().GetNorm() - maskRadius);
    sum += distance;
    largest = std::max(largest, distance);
  }
  const double mean = sum / static_cast<double>(points.size());
  std::cout << "steps " << filter->GetStep() << ", distance to the mask boundary: mean " << mean << ", max " << largest
            << std::endl;
  EXPECT_LT(mean, 1.0);
  EXPECT_LT(largest, 1.0);
}

TEST(DeformationFilterObjectTest, NamesDefaultsAndPrintedSettings)
{
  auto base = BaseFilter::New();
  auto similarity = SimilarityFilter::New();
  EXPECT_STREQ(base->GetNameOfClass(), "CLaplacianDeformationFilter");
  EXPECT_STREQ(similarity->GetNameOfClass(), "CLaplacianSimilarityTransformFilter");
  EXPECT_EQ(base->GetIterations(), 20);
  EXPECT_EQ(base->GetMaxAlpha(), 10.0);
  EXPECT_EQ(base->GetMinAlpha(), 1.0);
  EXPECT_EQ(base->m_DisplacementThreshold, 0.01);
  EXPECT_EQ(base->m_MeanDisplacementThreshold, 0.01);
  base->SetIterations(7);
  std::ostringstream printed;
  base->Print(printed);
  EXPECT_NE(printed.str().find("Iterations = 7\n"), std::string::npos);
  EXPECT_NE(printed.str().find("Step = 0\n"), std::string::npos);

  // Node volumes: a write inside the sequence replaces, one beyond it appends.
  similarity->SetNodeVolume(3, 5.0);
  similarity->SetNodeVolume(0, 6.0);
  EXPECT_EQ(similarity->GetNodeVolume(0), 6.0);
  EXPECT_EQ(similarity->GetNodeVolume(1), 0.0);
}
