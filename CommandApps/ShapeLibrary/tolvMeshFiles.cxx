/*
 * Reads surface files through VTK and writes them through a temporary file, turning failures into
 * one line of text in `error`. A read passes its checks in a fixed order: type code, input file,
 * format check, VTK reader, then the points and cells it gave; the first refusal ends it. Writing
 * goes through WriteAtomically, which hands a lambda the temporary name to write to, except in
 * WriteMeshOBJ, which writes to the name it is given. Errors that VTK signals as events are caught
 * by observers and come back as a reason.
 */
#include "tolvMeshFiles.h"

#include "tarvicFileCheck.h"
#include "tarvicOBJFile.h"
#include "tolvInputFileProblem.h"
#include "tolvOneLine.h"
#include "tolvWriteThroughTemporary.h"

#include "tolvForEachCell.h"
#include "tolvMeshConversion.h"

#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkExecutive.h>
#include <vtkOBJReader.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLReader.h>
#include <vtkSTLWriter.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace tolv
{
namespace
{

/** Catches the errors a VTK reader or writer reports, so that they reach the caller as one line
 *  instead of VTK's own multi-line output. */
class VtkErrorCatcher
{
public:
  explicit VtkErrorCatcher(vtkObject * object)
  {
    m_Command = vtkSmartPointer<vtkCallbackCommand>::New();
    // The command keeps a bare pointer to this catcher, so the catcher must stay at its address
    // while the object can report errors.
    m_Command->SetClientData(this);
    m_Command->SetCallback(&VtkErrorCatcher::Catch);
    object->AddObserver(vtkCommand::ErrorEvent, m_Command);
  }

  bool HasError() const { return m_Caught; }

  /** The reason VTK gave, without its source location and object address. */
  std::string Reason() const
  {
    std::string text = m_Text;
    // VTK puts the class name and the object address before the message: "vtkSTLReader (address):
    // cannot open" leaves "cannot open". A text without "): " is kept whole. Line breaks inside
    // the message become blanks further down.
    const auto close = text.find("): ");
    if (close != std::string::npos)
    {
      text = text.substr(close + 3);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    {
      text.pop_back();
    }
    for (auto & c : text)
    {
      if (c == '\n')
      {
        c = ' ';
      }
    }
    return text;
  }

private:
  static void Catch(vtkObject *, unsigned long, void * clientData, void * callData)
  {
    auto * self = static_cast<VtkErrorCatcher *>(clientData);
    // Only the text of the first error is kept; the flag is set even when no text comes with the
    // event.
    if (!self->m_Caught && callData)
    {
      self->m_Text = static_cast<const char *>(callData);
    }
    self->m_Caught = true;
  }

  vtkSmartPointer<vtkCallbackCommand> m_Command;
  bool m_Caught = false;
  std::string m_Text;
};

template <typename TReader>
vtkSmartPointer<vtkPolyData> RunReader(const std::string & fileName, std::string & reason)
{
  auto reader = vtkSmartPointer<TReader>::New();
  VtkErrorCatcher catcher(reader);
  // The executive is a separate object that reports pipeline errors itself, so it needs a catcher
  // of its own; both must be in place before Update.
  VtkErrorCatcher pipelineCatcher(reader->GetExecutive());
  reader->SetFileName(fileName.c_str());
  reader->Update();
  if (catcher.HasError() || pipelineCatcher.HasError())
  {
    reason = catcher.HasError() ? catcher.Reason() : pipelineCatcher.Reason();
    return nullptr;
  }
  // The smart pointer made here takes its own reference, so the data outlives the reader.
  return reader->GetOutput();
}

/** True when every point id of the polygons and strips names an existing point. */
/** The first point id a polygon or strip names that the points do not hold (counted from 0, as
 *  the file writes it), or -1 when every id names a point. */
vtkIdType FirstMissingPointId(vtkPolyData * polyData)
{
  const vtkIdType numberOfPoints = polyData->GetNumberOfPoints();
  vtkIdType missing = -1;
  for (vtkCellArray * cells : { polyData->GetPolys(), polyData->GetStrips() })
  {
    ForEachCell(cells, [&](vtkIdType size, const vtkIdType * ids) {
      for (vtkIdType k = 0; k < size && missing < 0; ++k)
      {
        if (ids[k] < 0 || ids[k] >= numberOfPoints)
        {
          missing = ids[k];
        }
      }
    });
  }
  return missing;
}

/** The first point with a coordinate that is not finite, or -1. */
vtkIdType FirstPointNotFinite(vtkPolyData * polyData)
{
  for (vtkIdType i = 0; i < polyData->GetNumberOfPoints(); ++i)
  {
    // The pointer refers to a buffer that the next GetPoint call on the same polydata may
    // overwrite, so it is used at once.
    const double * p = polyData->GetPoint(i);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
    {
      return i;
    }
  }
  return -1;
}

template <typename TWriter>
bool RunWriter(vtkPolyData * polyData, const std::string & fileName, bool binary, std::string & reason)
{
  auto writer = vtkSmartPointer<TWriter>::New();
  VtkErrorCatcher catcher(writer);
  VtkErrorCatcher pipelineCatcher(writer->GetExecutive());
  writer->SetInputData(polyData);
  writer->SetFileName(fileName.c_str());
  if (binary)
  {
    writer->SetFileTypeToBinary();
  }
  else
  {
    writer->SetFileTypeToASCII();
  }
  // The constexpr test drops this call for vtkSTLWriter, which has no SetFileVersion.
  if constexpr (std::is_same_v<TWriter, vtkPolyDataWriter>)
  {
    // The 4.2 legacy layout, which older readers (and the outside programs) understand.
    writer->SetFileVersion(42);
  }
  const int written = writer->Write();
  // A zero return without an error event also counts as a failure and gets the fixed text.
  if (catcher.HasError() || pipelineCatcher.HasError() || !written)
  {
    reason = catcher.HasError()           ? catcher.Reason()
             : pipelineCatcher.HasError() ? pipelineCatcher.Reason()
                                          : "the writer failed";
    return false;
  }
  return true;
}

std::string UnknownTypeCode(int typeCode, const std::string & fileName)
{
  return "unknown mesh type code " + std::to_string(typeCode) + " for " + Quoted(fileName) + " (0 STL, 1 OBJ, 2 legacy VTK)";
}

bool IsKnownTypeCode(int typeCode)
{
  // The codes must stay a run without gaps from MeshFileSTL to MeshFileLegacyVTK; a code added
  // after the last needs a new upper bound here and its own case in FormatOfTypeCode.
  return typeCode >= MeshFileSTL && typeCode <= MeshFileLegacyVTK;
}

tarvic::SurfaceFileFormat FormatOfTypeCode(int typeCode)
{
  // Any code other than the first two comes out as legacy VTK, so callers check it with
  // IsKnownTypeCode first.
  return typeCode == MeshFileSTL   ? tarvic::SurfaceFileFormat::Stl
         : typeCode == MeshFileOBJ ? tarvic::SurfaceFileFormat::Obj
                                   : tarvic::SurfaceFileFormat::LegacyVtk;
}

/** Writes through a temporary file in the target's folder; `write` writes the temporary file. */
bool WriteAtomically(const std::string & fileName,
                     const std::function<bool(const std::string & temporary, std::string & reason)> & write,
                     std::string & error)
{
  std::string reason;
  const bool written = WriteThroughTemporary(fileName, write, reason);
  if (!written)
  {
    // The message names the target, not the temporary file; `error` is left alone on success.
    error = "cannot write the mesh file " + Quoted(fileName) + ": " + reason;
  }
  return written;
}

} // namespace

vtkSmartPointer<vtkPolyData> ReadPolyDataFile(const std::string & fileName, int typeCode, std::string & error)
{
  if (!IsKnownTypeCode(typeCode))
  {
    std::cout << "Error" << std::endl;
    error = UnknownTypeCode(typeCode, fileName);
    return nullptr;
  }
  const std::string problem = InputFileProblem(fileName);
  if (!problem.empty())
  {
    error = "cannot read the mesh file " + Quoted(fileName) + ": " + problem;
    return nullptr;
  }

  // The format check runs before the reader, so a file it refuses never reaches VTK's parser. Once
  // it passes, `reason` is empty and free for RunReader to fill.
  std::string reason = tarvic::CheckFileAs(fileName, FormatOfTypeCode(typeCode));
  if (!reason.empty())
  {
    error = "cannot read the mesh file " + Quoted(fileName) + ": " + reason;
    return nullptr;
  }
  vtkSmartPointer<vtkPolyData> polyData;
  switch (typeCode)
  {
    case MeshFileSTL:
      polyData = RunReader<vtkSTLReader>(fileName, reason);
      break;
    case MeshFileOBJ:
      polyData = RunReader<vtkOBJReader>(fileName, reason);
      break;
    // Only MeshFileLegacyVTK can get here, as the type code was checked at the start.
    default:
      polyData = RunReader<vtkPolyDataReader>(fileName, reason);
      break;
  }
  if (!polyData)
  {
    error = "cannot read the mesh file " + Quoted(fileName) + ": " + reason;
    return nullptr;
  }
  // A reader can finish without an error and still give nothing; a surface that is returned has at
  // least one point.
  if (polyData->GetNumberOfPoints() == 0)
  {
    error = "the mesh file " + Quoted(fileName) + " holds no surface points";
    return nullptr;
  }
  const vtkIdType missing = FirstMissingPointId(polyData);
  if (missing >= 0)
  {
    error = "the mesh file " + Quoted(fileName) + " has a cell that names a point it does not hold (point " +
            std::to_string(missing) + " of its " + std::to_string(polyData->GetNumberOfPoints()) + ", counted from 0)";
    return nullptr;
  }
  const vtkIdType notFinite = FirstPointNotFinite(polyData);
  if (notFinite >= 0)
  {
    error = "the mesh file " + Quoted(fileName) + " has a point whose coordinates are not finite (point " +
            std::to_string(notFinite) + ")";
    return nullptr;
  }
  return polyData;
}

MeshType::Pointer ReadMeshFile(const std::string & fileName, int typeCode, std::string & error)
{
  vtkSmartPointer<vtkPolyData> polyData = ReadPolyDataFile(fileName, typeCode, error);
  // A surface without triangles in its strips or polygons still gives a mesh, with points but no
  // cells.
  return polyData ? PolyDataToMesh(polyData) : nullptr;
}

bool WriteMeshFile(const MeshType * mesh, const std::string & fileName, int typeCode, std::string & error)
{
  if (!IsKnownTypeCode(typeCode))
  {
    error = UnknownTypeCode(typeCode, fileName);
    return false;
  }
  if (!mesh)
  {
    error = "no mesh to write to " + Quoted(fileName);
    return false;
  }
  if (typeCode == MeshFileOBJ)
  {
    return WriteAtomically(
      fileName,
      [&](const std::string & temporary, std::string & why) {
        // WriteMeshOBJ only answers true or false, so the reason is set before the call.
        why = "the file could not be opened or written";
        return WriteMeshOBJ(mesh, temporary);
      },
      error);
  }
  vtkSmartPointer<vtkPolyData> polyData;
  // The null check above must come first, because MeshToPolyData uses the mesh without a test.
  MeshToPolyData(mesh, polyData);
  return WritePolyDataFile(polyData, fileName, typeCode, error);
}

bool WritePolyDataFile(vtkPolyData * polyData, const std::string & fileName, int typeCode, std::string & error)
{
  // OBJ has a type code but is refused here; WriteMeshFile sends it to WriteMeshOBJ before it gets
  // this far.
  if (typeCode != MeshFileSTL && typeCode != MeshFileLegacyVTK)
  {
    error = "polydata is written as STL (0) or legacy VTK (2), not with type code " + std::to_string(typeCode) + " for " +
            Quoted(fileName);
    return false;
  }
  if (!polyData)
  {
    error = "no surface to write to " + Quoted(fileName);
    return false;
  }
  // The lambda holds references to the arguments, so it may only run during this call.
  return WriteAtomically(
    fileName,
    [&](const std::string & temporary, std::string & why) {
      return typeCode == MeshFileSTL ? RunWriter<vtkSTLWriter>(polyData, temporary, true, why)
                                     : RunWriter<vtkPolyDataWriter>(polyData, temporary, true, why);
    },
    error);
}

// Differs from WritePolyDataFile with MeshFileLegacyVTK in that the caller picks text or binary.
bool WriteLegacyVTKFile(vtkPolyData * polyData, const std::string & fileName, LegacyVTKEncoding encoding,
                        std::string & error)
{
  if (!polyData)
  {
    error = "no surface to write to " + Quoted(fileName);
    return false;
  }
  return WriteAtomically(
    fileName,
    [&](const std::string & temporary, std::string & why) {
      return RunWriter<vtkPolyDataWriter>(polyData, temporary, encoding == LegacyVTKEncoding::Binary, why);
    },
    error);
}

bool WriteMeshOBJ(const MeshType * mesh, const std::string & fileName)
{
  // A null mesh is allowed: both counts print as 0 and an empty polydata is written.
  const auto * points = mesh ? mesh->GetPoints() : nullptr;
  const auto * cells = mesh ? mesh->GetCells() : nullptr;
  std::cout << "ITK Mesh Export: Points = " << (points ? points->Size() : 0) << std::endl;
  // This counts all cells, while the file gets an "f" line only for three-point cells, so the two
  // numbers can differ.
  std::cout << "ITK Mesh Export: Cells = " << (cells ? cells->Size() : 0) << std::endl;

  vtkSmartPointer<vtkPolyData> polyData = vtkSmartPointer<vtkPolyData>::New();
  if (mesh)
  {
    MeshToPolyData(mesh, polyData);
  }
  tarvic::OBJLayout layout;
  layout.header = false;
  layout.pointAndLineCells = false;
  layout.trianglesOnly = true;
  return tarvic::WriteOBJFile(polyData, fileName, layout);
}

} // namespace tolv
