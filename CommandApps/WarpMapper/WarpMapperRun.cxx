/*
 * Drives a whole run and turns its outcome into an exit status. RunWarpMapper sets up the log and
 * calls Measure, which loads the reference, reads the lists, checks the output paths, measures
 * each model and writes the result file last. Problems before the model loop end the run at once,
 * while a failing model is only counted so that the others still get their surfaces. One such
 * failure is enough to leave the result file unwritten.
 */
#include "WarpMapperRun.h"
#include "WarpMapperComputeDeformity.h"
#include "WarpMapperMeshKinds.h"
#include "WarpMapperModelLists.h"
#include "WarpMapperResultFile.h"
#include "WarpMapperText.h"

#include "tolvCMSGNode.h"
#include "tolvInitLogger.h"
#include "tolvOutputGuard.h"

#include <boost/log/trivial.hpp>

#include <exception>
#include <filesystem>

namespace warpmapper
{
namespace
{

// Returns the failing exit status, so that callers can log and leave in one statement.
int Fail(const std::string & message)
{
  BOOST_LOG_TRIVIAL(error) << message;
  return 1;
}

/** Refuses a run whose outputs would overwrite an input or each other, or whose result file
 *  cannot be created where it is asked for; nothing has been written at this point. */
bool CheckOutputs(const RunArguments & arguments, const ModelLists & lists, std::string & reason)
{
  namespace fs = std::filesystem;
  // Selects the overloads that do not throw; a path that cannot be examined then counts as not
  // being a folder.
  std::error_code ec;
  const fs::path result(arguments.resultFile);
  // A path such as "out/" has an empty file name and is refused even if no such folder exists.
  if (result.filename().empty() || fs::is_directory(result, ec))
  {
    reason = "the result file " + Quoted(arguments.resultFile) + " names a folder, not a file";
    return false;
  }
  // A bare name such as "r.txt" has no parent path, so the current folder is tested instead.
  const fs::path resultFolder = result.has_parent_path() ? result.parent_path() : fs::path(".");
  if (!fs::is_directory(resultFolder, ec))
  {
    reason = "the folder of the result file " + Quoted(arguments.resultFile) + " does not exist";
    return false;
  }

  // Inputs are registered before the first output, so that each output can be compared with all of
  // them.
  tolv::OutputGuard guard;
  guard.AddInput(arguments.avgFile);
  guard.AddInput(arguments.modelList);
  guard.AddInput(arguments.fileList);
  for (const auto & entry : lists.entries)
  {
    guard.AddInput(entry.alignedPath);
    guard.AddInput(entry.originalPath);
  }
  if (!guard.AddOutput(arguments.resultFile, reason))
  {
    return false;
  }
  for (const auto & entry : lists.entries)
  {
    // Outputs can clash with each other: "Aligned_S01.stl" and "Aligned_S01.obj" in one folder
    // both lead to "Deformity_S01.vtk".
    if (!guard.AddOutput(entry.outputs.deformity, reason) || !guard.AddOutput(entry.outputs.oriDeformity, reason))
    {
      return false;
    }
  }
  return true;
}

int Measure(const RunArguments & arguments)
{
  const int meshKind = ModelMeshKind(arguments.meshType);

  BOOST_LOG_TRIVIAL(info) << "Reading Reference Model...";
  const int referenceKind = ReferenceMeshKind(arguments.avgFile);
  if (referenceKind == NoMeshKind)
  {
    return Fail("Failed to load the template: " + Quoted(arguments.avgFile) +
                " names neither an STL (\"stl\"), an OBJ (\"obj\") nor a legacy VTK (\".vtk\") file");
  }
  tolv::CMSGNode referenceNode(arguments.avgFile, referenceKind);
  if (!referenceNode.HasMesh())
  {
    return Fail("Failed to load the template: " + referenceNode.GetReadError());
  }
  if (referenceNode.GetMesh()->GetNumberOfCells() == 0)
  {
    return Fail("Failed to load the template: " + Quoted(arguments.avgFile) +
                " holds no triangles, so its vertices have no normals to measure the deformity along");
  }
  // Has to run before any model is measured, because MeasureDeformity reads the normals stored in
  // this node.
  referenceNode.ComputeVertexNormals();
  // Holds the node by reference, so `referenceNode` must outlive it.
  const Reference reference{ referenceNode, arguments.avgFile };
  BOOST_LOG_TRIVIAL(info) << "Reading Reference Model: Done";

  BOOST_LOG_TRIVIAL(info) << "Reading file list..." << arguments.fileList;
  BOOST_LOG_TRIVIAL(info) << "Computing the local deformity...";
  ModelLists lists;
  std::string reason;
  if (!ReadModelLists(arguments.modelList, arguments.fileList, lists, reason))
  {
    return Fail(reason);
  }
  BOOST_LOG_TRIVIAL(info) << "Number of points of reference model: " << referenceNode.GetNumberOfPoints();
  BOOST_LOG_TRIVIAL(info) << "Number of models: " << lists.lineCount;
  BOOST_LOG_TRIVIAL(info) << "Names of models: " << lists.fileListText;
  // Must stay ahead of the loop, since ComputeDeformity already writes surfaces for each model.
  if (!CheckOutputs(arguments, lists, reason))
  {
    return Fail(reason);
  }

  std::vector<ResultRecord> records;
  std::size_t failures = 0;
  for (const auto & entry : lists.entries)
  {
    BOOST_LOG_TRIVIAL(info) << "File: " << entry.originalPath << " ID: " << entry.originalNote;
    ResultRecord record{ entry.identifier, {} };
    if (!ComputeDeformity(entry, reference, meshKind, record.values, reason))
    {
      // The other models are still measured, so that every surface that can be written is.
      ++failures;
      // Called only for its logging; the returned 1 is dropped and `failures` decides the status
      // after the loop.
      Fail("line " + std::to_string(entry.line + 1) + " of " + Quoted(arguments.modelList) + ": " + reason);
      continue;
    }
    records.push_back(std::move(record));
  }
  // The result file is all or nothing, but surfaces already written for the other models stay on
  // disk.
  if (failures > 0)
  {
    return Fail(std::to_string(failures) + " of " + std::to_string(lists.entries.size()) +
                " models could not be measured; the result file " + Quoted(arguments.resultFile) + " was not written");
  }
  if (!WriteResultFile(arguments.resultFile, records, reason))
  {
    return Fail(reason);
  }
  BOOST_LOG_TRIVIAL(info) << "Computing the local deformity: Done";
  return 0;
}

} // namespace

int RunWarpMapper(const RunArguments & arguments)
{
  if (!tolv::InitLogger(arguments.log))
  {
    return 1;
  }
  int status = 1;
  try
  {
    // An exception caught here becomes a logged failure, so FinishLog is still reached.
    status = Measure(arguments);
  }
  catch (const std::exception & e)
  {
    status = Fail(std::string("computing the local deformity failed: ") + e.what());
  }
  return tolv::FinishLog(status);
}

} // namespace warpmapper
