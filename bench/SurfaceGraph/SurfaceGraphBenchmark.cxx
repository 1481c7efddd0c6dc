// Usage: SurfaceGraphBenchmark [subdivisions ...]   (default 5 6 7: 10242, 40962, 163842 vertices)
// Each size runs in a child process of its own, so that its peak memory is its own; without
// arguments the real femur of the shared data follows.
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tolvCMSGNode.h"
#include "tolvMeshFiles.h"

#include <vtkPolyData.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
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
  }
  delete node;
  return 0;
}

int RunOneSize(int subdivisions)
{
  tarvic::testing::TemporaryFolder folder("surfacegraph-bench");
  const auto path = folder / "sphere.vtk";
  tarvic::testing::WriteMesh(tarvic::testing::MakeIcosphere(subdivisions, 50.0), path);
  return RunOnFile(path.string(), "icosphere " + std::to_string(subdivisions));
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
