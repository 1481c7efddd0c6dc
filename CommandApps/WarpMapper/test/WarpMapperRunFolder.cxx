/*
 * Prepares the folder of meshes and lists that a WarpMapper run reads, starts the program in it
 * and gathers its logs. The constructor writes the reference, and each AddModel call writes two
 * meshes at once but only remembers its list lines. WriteLists must therefore come after the last
 * AddModel and before Run, whose arguments name the lists relative to the folder.
 */
#include "WarpMapperRunFolder.h"

#include "tarvicMeshFixture.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <fstream>
#include <sstream>

namespace warpmappertest
{

RunFolder::RunFolder(int subdivisions)
{
  reference = WriteAndReread(tarvic::testing::MakeIcosphere(subdivisions, 3.0), folder / "reference.stl");
  normals = MeanFaceNormals(reference);
}

void RunFolder::AddModel(const std::string & name, const std::function<double(long)> & offset,
                         const std::function<Vector3(long)> & tangent)
{
  const auto aligned = MovedSurface(reference, normals, offset, tangent);
  tarvic::testing::WriteMesh(aligned, folder / ("Aligned_" + name + ".stl"));
  // The deep copy gives the scaled surface points of its own, so doubling them leaves the aligned
  // one as it was.
  const auto unaligned = vtkSmartPointer<vtkPolyData>::New();
  unaligned->DeepCopy(aligned);
  for (vtkIdType i = 0; i < unaligned->GetNumberOfPoints(); ++i)
  {
    double p[3];
    unaligned->GetPoint(i, p);
    unaligned->GetPoints()->SetPoint(i, 2 * p[0], 2 * p[1], 2 * p[2]);
  }
  tarvic::testing::WriteMesh(unaligned, folder / (name + ".stl"));
  alignedLines.push_back("Aligned_" + name + ".stl," + name);
  fileLines.push_back(name + ".stl,1.0");
}

void RunFolder::WriteLists(const std::string & lineEnd) const
{
  // Binary mode writes lineEnd byte for byte, so a test of "\r\n" gets just that on Windows too.
  std::ofstream aligned(folder / "alignedmodellist.txt", std::ios::binary);
  for (const auto & line : alignedLines)
  {
    aligned << line << lineEnd;
  }
  std::ofstream files(folder / "modellist.txt", std::ios::binary);
  for (const auto & line : fileLines)
  {
    files << line << lineEnd;
  }
}

tarvic::testing::ProgramRun RunFolder::Run(const std::vector<std::string> & extra) const
{
  std::vector<std::string> arguments{ "alignedmodellist.txt", "reference.stl", "deformity.txt",
                                      "modellist.txt",        "--log",         "log.txt" };
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return tarvic::testing::RunProgram(tarvic::testing::BuiltProgram("WarpMapper"), arguments, folder.Path());
}

std::vector<std::string> RunFolder::LogLines() const
{
  std::vector<std::string> lines;
  for (const auto & entry : std::filesystem::directory_iterator(folder.Path()))
  {
    const std::string name = entry.path().filename().string();
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    if (name.rfind("log.txt_", 0) == 0)
    {
      std::istringstream in(tarvic::testing::ReadText(entry.path()));
      for (std::string line; std::getline(in, line);)
      {
        lines.push_back(line);
      }
    }
  }
  return lines;
}

} // namespace warpmappertest
