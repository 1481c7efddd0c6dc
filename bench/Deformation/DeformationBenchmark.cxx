// Usage: DeformationBenchmark [subdivisions]   (default 5: 10242 vertices)
// Deforms an icosphere of radius 45 toward an ellipsoid mask with semi-axes 70, 55 and 40 on a
// 200^3 grid of 1 mm voxels, with ShapeFitter's default settings, once with ring levels 3 to 3 and
// once with 3 to 1, and prints per phase the steps, the time per step and its shares.
#include "tarvicImageOnGrid.h"
#include "tarvicMaskFixture.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tolvCLaplacianSimilarityTransformFilter.h"
#include "tolvCMSG.h"
#include "tolvCMSGImageFactorDecision_SurfaceNormal.h"
#include "tolvCMSGNode.h"
#include "tolvMeshFiles.h"

#include <vtkPolyData.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include <sys/resource.h>

namespace
{

using Filter = tolv::CLaplacianSimilarityTransformFilter<tolv::MeshType, tolv::MeshType, tolv::MaskImageType>;
using Phase = Filter::Phase;
using Decision = tolv::CMSGImageFactorDecision_SurfaceNormal<tolv::MaskImageType>;

// Only differences between two calls are meaningful; the steady clock does not jump when the
// system time is set.
double Now()
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Linux reports ru_maxrss in kilobytes, so 524288 becomes 512 MB. It is the high-water mark of the
// whole process and never falls: the figure of the second Run includes whatever the first one
// reached.
double PeakMegabytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/** The image decision, timed. */
class TimedDecision : public Decision
{
public:
  using Self = TimedDecision;
  using Pointer = itk::SmartPointer<Self>;
  itkNewMacro(Self);
  // Running total over all calls, never reset. TimedFilter takes the difference around a step to
  // get that step's part.
  double m_Seconds = 0.0;
  void ComputeExtMap() override
  {
    const double start = Now();
    Decision::ComputeExtMap();
    m_Seconds += Now() - start;
  }
};

/** Sums of one phase. */
struct PhaseFigures
{
  int steps = 0;
  double seconds = 0.0;
  Filter::SolveTimes solve;
  double decision = 0.0;
};

/** The filter, with every step timed and booked to its phase. */
class TimedFilter : public Filter
{
public:
  using Self = TimedFilter;
  using Pointer = itk::SmartPointer<Self>;
  itkNewMacro(Self);
  // Not owned and not checked. It has to be set before the first DeformStep and be the decision
  // the filter really uses; Run sets both from one object that outlives the deformation.
  TimedDecision * m_TimedDecision = nullptr;
  // An entry appears, with all figures at zero, when a phase is first looked up.
  std::map<Phase, PhaseFigures> m_Phases;

  // Wraps the real step. The solver's times and the decision's seconds are running totals, so they
  // are read before and after and only the growth is booked: a factorisation total going from 4.0
  // to 4.5 s adds 0.5 s.
  void DeformStep() override
  {
    const SolveTimes before = GetSolveTimes();
    const double decisionBefore = m_TimedDecision->m_Seconds;
    const double start = Now();
    Filter::DeformStep();
    const double seconds = Now() - start;
    const SolveTimes after = GetSolveTimes();
    // The phase is asked for after the step, so a step counts for the phase the filter reports
    // once it has returned.
    PhaseFigures & figures = m_Phases[GetPhase()];
    ++figures.steps;
    figures.seconds += seconds;
    figures.solve.matrices += after.matrices - before.matrices;
    figures.solve.analysis += after.analysis - before.analysis;
    figures.solve.factorization += after.factorization - before.factorization;
    figures.solve.solve += after.solve - before.solve;
    figures.solve.localFit += after.localFit - before.localFit;
    figures.decision += m_TimedDecision->m_Seconds - decisionBefore;
  }
};

// With 200 voxels of 1 mm, an origin of -99.5 puts the voxel centres at -99.5 to 99.5, so the grid
// is centred on 0. From a sphere of radius 45 about that centre the surface has to move out by 25
// along x and 10 along y, and in by 5 along z.
tolv::MaskImageType::Pointer MakeEllipsoidMask()
{
  tarvic::testing::MaskSpec spec;
  spec.shape = tarvic::testing::MaskShape::Ellipsoid;
  spec.size = { 200, 200, 200 };
  spec.origin = { -99.5, -99.5, -99.5 };
  spec.radii = { 70, 55, 40 };
  return tarvic::testing::MakeMaskImage<tolv::MaskImageType>(spec);
}

void PrintPhase(const char * name, const PhaseFigures & f)
{
  // A phase without steps would divide by zero below, so it prints nothing.
  if (f.steps == 0)
  {
    return;
  }
  const double perStep = f.seconds / f.steps;
  // Percentage of the phase's whole time: 0.6 s of 2.0 s is 30 %.
  const auto share = [&](double seconds) { return 100.0 * seconds / f.seconds; };
  // The rest is what remains after the six timed parts, so the seven shares add up to 100 % apart
  // from rounding.
  std::printf("  %-11s %4d steps, %7.3f s per step: factorisation %5.1f %%, analysis %4.1f %%, matrices %4.1f %%,"
              " solves %4.1f %%, local fits %4.1f %%, image decision %4.1f %%, rest %4.1f %%\n",
              name, f.steps, perStep, share(f.solve.factorization), share(f.solve.analysis), share(f.solve.matrices),
              share(f.solve.solve), share(f.solve.localFit), share(f.decision),
              share(f.seconds - f.solve.factorization - f.solve.analysis - f.solve.matrices - f.solve.solve -
                    f.solve.localFit - f.decision));
}

// Builds everything anew for one pair of ring levels, so the second run does not start from the
// mesh the first one deformed. Only the mask is shared.
int Run(int subdivisions, int maxRing, int minRing, const tolv::MaskImageType::Pointer & mask)
{
  tarvic::testing::TemporaryFolder folder("deformation-bench");
  const auto path = folder / "sphere.vtk";
  tarvic::testing::WriteMesh(tarvic::testing::MakeIcosphere(subdivisions, 45.0), path);

  tolv::CMSG graph;
  graph.Initialize();
  auto * node = new tolv::CMSGNode(path.string(), tolv::MeshFileLegacyVTK);
  node->SetObjectValueMode(0);
  node->SetRange(10.0);
  node->SetGamma(1.0);
  node->SetDoubleValue(0.0);
  node->AddObjectValue(1.0);
  graph.AddNode(node, 0);
  node->StorePreviousNormals();
  node->ComputeVertexNormals();
  node->ClearExtMap();

  auto decision = TimedDecision::New();
  // Decision and filter must point to the same graph. It is a local declared before both, so it is
  // destroyed after them.
  decision->m_CMSG = &graph;
  decision->SetImage(mask);
  decision->SetSample(0.1);
  decision->SetDirection(2);
  decision->SetRange(10.0);
  decision->SetEdge(0.1);

  auto filter = TimedFilter::New();
  filter->m_TimedDecision = decision;
  filter->m_CMSG = &graph;
  filter->SetImage(mask);
  filter->SetDecision(decision);
  filter->SetIterations(1000);
  filter->SetCloseDistance(0.0);
  filter->SetAuxiliaryMode(tolv::AuxiliaryModeNone);
  filter->m_DisplacementThreshold = 0.01;
  filter->m_MeanDisplacementThreshold = 0.01;
  filter->SetAlphaMode(tolv::AlphaModeAllVerticesRule);
  filter->SetMinAlpha(1.0);
  filter->SetMaxAlpha(5.0);
  filter->SetAlphaSteps(0.0);
  node->SetLaplacianWeightType(7);
  node->SetLaplacianParameter(1.0);
  filter->SetMaxRing(maxRing);
  filter->SetMinRing(minRing);
  // Comes after all settings and before the clock starts, so its cost is in none of the printed
  // times.
  filter->InitializeDeformation();

  // The filter's own progress lines would drown the figures.
  std::ostringstream discarded;
  // Redirects only std::cout; the figures go through printf. The old buffer must be put back on
  // both ways out, since discarded is destroyed when Run returns.
  std::streambuf * standardOutput = std::cout.rdbuf(discarded.rdbuf());
  const double start = Now();
  try
  {
    filter->Deform();
  }
  catch (const itk::ExceptionObject & failure)
  {
    std::cout.rdbuf(standardOutput);
    std::fprintf(stderr, "%s\n", failure.GetDescription());
    return 1;
  }
  const double total = Now() - start;
  std::cout.rdbuf(standardOutput);

  // Deform's time minus the sum of its steps is what it spent between them, printed as rebuilds:
  // 60.0 s in all with 55.5 s of steps leaves 4.5 s.
  double stepSeconds = 0.0;
  for (const auto & entry : filter->m_Phases)
  {
    stepSeconds += entry.second.seconds;
  }
  std::printf("icosphere %lu vertices, ring levels %d to %d: %d steps in %.1f s (%s); ring and Laplacian"
              " rebuilds %.2f s; peak memory %.0f MB\n",
              node->GetNumberOfPoints(), maxRing, minRing, filter->GetStep(), total,
              filter->GetStepLimitReached() ? "step limit reached" : "settled", total - stepSeconds, PeakMegabytes());
  // If a phase never ran, the lookup adds an empty entry, which PrintPhase skips.
  PrintPhase("ring phase", filter->m_Phases[Phase::Rings]);
  PrintPhase("final phase", filter->m_Phases[Phase::Final]);
  return 0;
}

} // namespace

int main(int argc, char * argv[])
{
  // An icosphere has 10 * 4^n + 2 vertices, so each further subdivision makes the mesh about four
  // times as large; 5 gives 10242.
  const int subdivisions = argc > 1 ? std::atoi(argv[1]) : 5;
  const auto mask = MakeEllipsoidMask();
  int result = Run(subdivisions, 3, 3, mask);
  // The second run happens even if the first failed, and either failure makes the exit code 1.
  result |= Run(subdivisions, 3, 1, mask);
  return result;
}
