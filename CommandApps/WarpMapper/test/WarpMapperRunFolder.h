#ifndef WarpMapperRunFolder_h
#define WarpMapperRunFolder_h

#include "WarpMapperTestSurfaces.h"
#include "tarvicProgramRunner.h"

#include <string>
#include <vector>

namespace warpmappertest
{

/** A working folder holding a reference icosphere of radius 3 "reference.stl" and, model by model,
 *  "Aligned_<name>.stl" (the reference moved as asked) and "<name>.stl" (its unaligned surface,
 *  the aligned one scaled by two), listed in "alignedmodellist.txt" and "modellist.txt" as the
 *  shape-modelling view writes them. */
class RunFolder
{
public:
  explicit RunFolder(int subdivisions = 1);

  /** Adds a model whose vertex i lies offset(i) along the reference normal (and tangent(i) across
   *  it) from reference vertex i. */
  void AddModel(const std::string & name, const std::function<double(long)> & offset,
                const std::function<Vector3(long)> & tangent = nullptr);

  /** Writes both lists with the given line end (a trailing one after every line). */
  void WriteLists(const std::string & lineEnd = "\n") const;

  /** Runs WarpMapper on the lists with the log stem "log.txt" and any further arguments. */
  tarvic::testing::ProgramRun Run(const std::vector<std::string> & extra = {}) const;

  /** The lines of the run's log files, in the order written. */
  std::vector<std::string> LogLines() const;

  std::filesystem::path operator/(const std::string & name) const { return folder / name; }

  tarvic::testing::TemporaryFolder folder{ "warpmapper" };
  vtkSmartPointer<vtkPolyData> reference;
  std::vector<Vector3> normals;
  std::vector<std::string> alignedLines; ///< "Aligned_<name>.stl,<name>"
  std::vector<std::string> fileLines;    ///< "<name>.stl,1.0"
};

/** Whether `text` holds `piece`. */
inline bool Holds(const std::string & text, const std::string & piece)
{
  return text.find(piece) != std::string::npos;
}

} // namespace warpmappertest

#endif
