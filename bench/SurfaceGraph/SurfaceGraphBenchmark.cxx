// Usage: SurfaceGraphBenchmark [subdivisions ...]   (default 5 6 7: 10242, 40962, 163842 vertices)
// Each size runs in a child process of its own, so that its peak memory is its own; without
// arguments the real femur of the shared data follows. At every ring level the Laplacian of each
// weighting is built; on the icospheres the image decision then searches a spherical mask.
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tolvCMSG.h"
#include "tolvCMSGImageFactorDecision_SurfaceNormal.h"
#include "tolvCMSGNode.h"
#include "tolvMeshFiles.h"

#include <itkImageRegionIteratorWithIndex.h>
#include <vtkPolyData.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

double PeakMegabytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

template <typename F>
double Seconds(F && work)
{
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int RunOnFile(const std::string & path, const std::string & label)
{
  tolv::CMSGNode * node = nullptr;
  const double readSeconds = Seconds([&] { node = new tolv::CMSGNode(path, tolv::MeshFileLegacyVTK); });
  if (!node->HasMesh())
  {
    std::fprintf(stderr, "%s\n", node->GetReadError().c_str());
    return 1;
  }
  std::printf("%s: %lu vertices; node read and built in %.3f s, peak memory %.0f MB\n", label.c_str(),
              node->GetNumberOfPoints(), readSeconds, PeakMegabytes());
  const double firstNormals = Seconds([&] { node->ComputeVertexNormals(); });
  std::printf("  normals (no edge map yet)                                %7.3f s\n", firstNormals);
  // The deformation's order: the largest ring level first, then lower ones.
  for (int level = 3; level >= 1; --level)
  {
    const double rings = Seconds([&] { node->BuildNeighborRings(level, true); });
    const double normals = Seconds([&] { node->ComputeVertexNormals(); });
    std::size_t entries = 0;
    auto ringMap = node->GetNeighborRingMap();
    for (auto it = ringMap->Begin(); it != ringMap->End(); ++it)
    {
      entries += it.Value().size();
    }
    std::printf("  ring level %d: rings + side neighbours %7.3f s, normals + agreement %7.3f s;"
                " %zu pairs, %zu ring entries; peak memory %.0f MB\n",
                level, rings, normals, node->GetEdgeMap()->CastToSTLContainer().size(), entries, PeakMegabytes());
    std::printf("    Laplacian by weight type:");
    for (int weightType = 0; weightType <= 7; ++weightType)
    {
      std::printf(" %d: %.3f s", weightType, Seconds([&] { node->ComputeLaplacianMatrix(weightType, 1.0); }));
    }
    std::printf("; peak memory %.0f MB\n", PeakMegabytes());
  }
  delete node;
  return 0;
}

/** A mask of value 1 inside the sphere of `radius` around the origin, on a 1 mm grid centred there. */
tolv::MaskImageType::Pointer MakeSphereMask(double radius)
{
  auto image = tolv::MaskImageType::New();
  const auto side = static_cast<itk::SizeValueType>(2 * radius + 21);
  tolv::MaskImageType::SizeType size;
  size.Fill(side);
  tolv::MaskImageType::PointType origin;
  origin.Fill(-0.5 * static_cast<double>(side - 1));
  image->SetRegions(tolv::MaskImageType::RegionType(size));
  image->SetOrigin(origin);
  image->Allocate();
  itk::ImageRegionIteratorWithIndex<tolv::MaskImageType> it(image, image->GetLargestPossibleRegion());
  for (; !it.IsAtEnd(); ++it)
  {
    tolv::MaskImageType::PointType centre;
    image->TransformIndexToPhysicalPoint(it.GetIndex(), centre);
    it.Set(centre.GetVectorFromOrigin().GetNorm() <= radius ? 1 : 0);
  }
  return image;
}

/** The decision as ShapeFitter runs it (sample 0.1, range 10, both directions) on a surface of
 *  radius 50 inside a mask of radius 55. */
void RunDecision(const std::string & path)
{
  tolv::CMSG graph;
  auto * node = new tolv::CMSGNode(path, tolv::MeshFileLegacyVTK);
  node->SetObjectValueMode(0);
  node->AddObjectValue(1.0);
  node->ComputeVertexNormals();
  graph.AddNode(node, 0);
  auto decision = tolv::CMSGImageFactorDecision_SurfaceNormal<tolv::MaskImageType>::New();
  decision->m_CMSG = &graph;
  decision->SetImage(MakeSphereMask(55.0));
  decision->SetSample(0.1);
  decision->SetDirection(2);
  decision->SetRange(10.0);
  decision->SetEdge(1.0);
  const double seconds = Seconds([&] { decision->ComputeExtMap(); });
  std::printf("  image decision (sample 0.1, range 10) %7.3f s; peak memory %.0f MB\n", seconds, PeakMegabytes());
}

int RunOneSize(int subdivisions)
{
  tarvic::testing::TemporaryFolder folder("surfacegraph-bench");
  const auto path = folder / "sphere.vtk";
  tarvic::testing::WriteMesh(tarvic::testing::MakeIcosphere(subdivisions, 50.0), path);
  const int result = RunOnFile(path.string(), "icosphere " + std::to_string(subdivisions));
  RunDecision(path.string());
  return result;
}

/** Runs `work` in a child process, so that the peak memory it reports is its own. */
template <typename F>
bool InChild(F && work)
{
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0)
  {
    const int result = work();
    std::fflush(stdout);
    std::_Exit(result);
  }
  int childStatus = 0;
  waitpid(child, &childStatus, 0);
  return WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0;
}

} // namespace

int main(int argc, char * argv[])
{
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i)
  {
    sizes.push_back(std::atoi(argv[i]));
  }
  if (sizes.empty())
  {
    sizes = { 5, 6, 7 };
  }
  bool ok = true;
  for (const int subdivisions : sizes)
  {
    ok = InChild([&] { return RunOneSize(subdivisions); }) && ok;
  }
  // A real surface: a whole femur.
  const auto femur = tarvic::testing::SharedDataDir() / "statismo" / "femur_meshes" / "VSD001_femur.vtk";
  if (argc == 1 && std::filesystem::exists(femur))
  {
    ok = InChild([&] { return RunOnFile(femur.string(), "femur VSD001"); }) && ok;
  }
  return ok ? 0 : 1;
}
