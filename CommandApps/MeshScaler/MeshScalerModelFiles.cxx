/*
 * Picks the mesh reader or writer from the path and hands failures back as text. Reading and
 * writing both go through ModelFileKindOf, so they agree on the kind of a path. WriteModelFile
 * does the actual writing; WriteModel adds the printed path and WriteModelFiles runs it in
 * parallel.
 */
#include "MeshScalerModelFiles.h"

#include "tolvMeshFiles.h"
#include "tolvOneLine.h"
#include "tolvParallelFor.h"
#include "tolvWriteThroughTemporary.h"
#include "vtkOBJExporter2.h"

#include <vtkPolyData.h>

#include <ostream>

namespace meshscaler
{
namespace
{

using tolv::Quoted;

std::string NoKnownKind(const std::string & path)
{
  return "the model file " + Quoted(path) + " is none of the kinds .obj, .stl, .vtk";
}

} // namespace

ModelFileKind ModelFileKindOf(const std::string & path)
{
  // The search covers the whole path, folders included, and the first match wins: "run.obj/a.stl"
  // counts as OBJ.
  if (path.find(".obj") != std::string::npos)
  {
    return ModelFileKind::OBJ;
  }
  if (path.find(".stl") != std::string::npos)
  {
    return ModelFileKind::STL;
  }
  if (path.find(".vtk") != std::string::npos)
  {
    return ModelFileKind::VTK;
  }
  return ModelFileKind::None;
}

vtkSmartPointer<vtkPolyData> ReadModel(const std::string & path, std::string & error)
{
  switch (ModelFileKindOf(path))
  {
    case ModelFileKind::OBJ:
      return tolv::ReadPolyDataFile(path, tolv::MeshFileOBJ, error);
    case ModelFileKind::STL:
      return tolv::ReadPolyDataFile(path, tolv::MeshFileSTL, error);
    case ModelFileKind::VTK:
      return tolv::ReadPolyDataFile(path, tolv::MeshFileLegacyVTK, error);
    case ModelFileKind::None:
      break;
  }
  error = NoKnownKind(path);
  return nullptr;
}

bool WriteModel(const std::string & path, vtkPolyData * surface, std::ostream & out, std::string & error)
{
  // std::endl also flushes, so the path is visible before the write starts, even if the write then
  // fails.
  out << path << std::endl;
  return WriteModelFile(path, surface, error);
}

bool WriteModelFile(const std::string & path, vtkPolyData * surface, std::string & error)
{
  switch (ModelFileKindOf(path))
  {
    case ModelFileKind::OBJ:
    {
      std::string reason;
      if (tolv::WriteThroughTemporary(
            path,
            [&](const std::string & temporary, std::string & why) {
              // The reason is set beforehand because the result of WritePolyData only tells
              // success from failure.
              why = "the file could not be opened or written";
              return vtkSmartPointer<vtkOBJExporter2>::New()->WritePolyData(surface, temporary.c_str());
            },
            reason))
      {
        return true;
      }
      error = "cannot write the model file " + Quoted(path) + ": " + reason;
      return false;
    }
    case ModelFileKind::STL:
      return tolv::WritePolyDataFile(surface, path, tolv::MeshFileSTL, error);
    case ModelFileKind::VTK:
      return tolv::WritePolyDataFile(surface, path, tolv::MeshFileLegacyVTK, error);
    case ModelFileKind::None:
      break;
  }
  error = NoKnownKind(path);
  return false;
}

bool WriteModelFiles(const std::vector<std::string> & paths,
                     const std::function<vtkSmartPointer<vtkPolyData>(std::size_t)> & surfaceFor, std::string & error)
{
  std::vector<std::string> errors(paths.size());
  // char is used because std::vector<bool> packs its elements into bits, and threads writing
  // neighbouring elements would then race. Each index writes only its own elements here and in
  // `errors`.
  std::vector<char> written(paths.size(), 0);
  tolv::ParallelFor(
    paths.size(),
    [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i)
      {
        vtkSmartPointer<vtkPolyData> surface = surfaceFor(i);
        written[i] = WriteModelFile(paths[i], surface, errors[i]) ? 1 : 0;
      }
    },
    1);
  // A failed write does not stop the others. Scanning in list order afterwards makes the reported
  // error independent of thread timing: if paths 2 and 5 fail, the error of 2 is returned.
  for (std::size_t i = 0; i < paths.size(); ++i)
  {
    if (!written[i])
    {
      error = errors[i];
      return false;
    }
  }
  return true;
}

} // namespace meshscaler
