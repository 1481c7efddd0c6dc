// VTK's surface formats: the surface reader and writer share the format table here.
#include "orvaSurfaceReader.h"
#include "orvaSurfaceWriter.h"

#include "orvaException.h"
#include "orvaFileNameUtil.h"
#include "orvaSurface.h"
#include "orvaVtkErrorCatcher.h"

#include <vtkCellArray.h>
#include <vtkOBJReader.h>
#include <vtkOBJWriter.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLReader.h>
#include <vtkSTLWriter.h>
#include <vtkSmartPointer.h>
#include <vtkTriangleFilter.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLPolyDataWriter.h>

namespace orva
{
namespace
{

/** Runs a reader and hands back its output, detached from the reader. The legacy reader reports
 *  data that does not match its declared size only as a warning: there, warnings are failures. */
template <typename TReader>
vtkSmartPointer<vtkPolyData> RunReader(const std::string & path, bool warningsAreErrors = false)
{
  auto reader = vtkSmartPointer<TReader>::New();
  VtkErrorCatcher errors(reader, warningsAreErrors);
  reader->SetFileName(path.c_str());
  reader->Update();
  if (errors.HasError() || reader->GetOutput() == nullptr)
  {
    orvaThrow("Could not read surface \"" << path << "\": " << errors.GetMessages());
  }
  auto polyData = vtkSmartPointer<vtkPolyData>::New();
  polyData->ShallowCopy(reader->GetOutput());
  return polyData;
}

bool IsLegacyPolyData(const std::string & path)
{
  auto reader = vtkSmartPointer<vtkPolyDataReader>::New();
  VtkErrorCatcher errors(reader);
  reader->SetFileName(path.c_str());
  return reader->IsFilePolyData() != 0;
}

/** Runs a writer on `polyData`; throws with the writer's messages on failure. */
template <typename TWriter>
void RunWriter(TWriter * writer, vtkPolyData * polyData, const std::string & path)
{
  VtkErrorCatcher errors(writer);
  writer->SetInputData(polyData);
  writer->SetFileName(path.c_str());
  const int written = writer->Write();
  if (written != 1 || errors.HasError() || writer->GetErrorCode() != 0)
  {
    orvaThrow("the surface writer failed" << (errors.HasError() ? ": " : "") << errors.GetMessages());
  }
}

} // namespace

bool SurfaceReader::CanRead(const std::string & path) const
{
  if (HasFileExtension(path, ".vtk"))
  {
    return IsLegacyPolyData(path);
  }
  return FileReader::CanRead(path);
}

std::vector<BaseData::Pointer> SurfaceReader::Read(const std::string & path) const
{
  vtkSmartPointer<vtkPolyData> polyData;
  if (HasFileExtension(path, ".stl"))
    polyData = RunReader<vtkSTLReader>(path);
  else if (HasFileExtension(path, ".obj"))
    polyData = RunReader<vtkOBJReader>(path);
  else if (HasFileExtension(path, ".vtp"))
    polyData = RunReader<vtkXMLPolyDataReader>(path);
  else if (HasFileExtension(path, ".vtk"))
  {
    if (!IsLegacyPolyData(path))
    {
      orvaThrow("Could not read surface \"" << path << "\": not a legacy VTK polydata file");
    }
    polyData = RunReader<vtkPolyDataReader>(path, true);
  }
  else
    orvaThrow("No surface reader for \"" << path << "\"");

  Surface::Pointer surface = Surface::New();
  surface->SetVtkPolyData(polyData);
  return { surface.GetPointer() };
}

bool SurfaceWriter::CanWrite(const BaseData * data, const std::string & path) const
{
  if (dynamic_cast<const Surface *>(data) == nullptr)
  {
    return false;
  }
  for (const std::string & extension : this->GetExtensions())
  {
    if (HasFileExtension(path, extension))
    {
      return true;
    }
  }
  return false;
}

void SurfaceWriter::DoWrite(const BaseData * data, const std::string & path) const
{
  const auto * surface = dynamic_cast<const Surface *>(data);
  vtkPolyData * polyData = surface != nullptr ? surface->GetVtkPolyData(0) : nullptr;
  if (polyData == nullptr)
  {
    orvaThrow("the surface holds no polydata");
  }
  if (HasFileExtension(path, ".stl"))
  {
    // STL stores triangles only: polygons and strips are split, lines and vertices dropped.
    auto triangles = vtkSmartPointer<vtkTriangleFilter>::New();
    triangles->SetInputData(polyData);
    triangles->PassLinesOff();
    triangles->PassVertsOff();
    triangles->Update();
    if (triangles->GetOutput()->GetNumberOfPolys() == 0)
    {
      orvaThrow("STL files hold triangles, and the surface has none");
    }
    auto writer = vtkSmartPointer<vtkSTLWriter>::New();
    writer->SetFileTypeToBinary();
    RunWriter(writer.GetPointer(), triangles->GetOutput(), path);
  }
  else if (HasFileExtension(path, ".obj"))
  {
    auto writer = vtkSmartPointer<vtkOBJWriter>::New();
    RunWriter(writer.GetPointer(), polyData, path);
  }
  else if (HasFileExtension(path, ".vtp"))
  {
    auto writer = vtkSmartPointer<vtkXMLPolyDataWriter>::New();
    writer->SetDataModeToAppended();
    RunWriter(writer.GetPointer(), polyData, path);
  }
  else if (HasFileExtension(path, ".vtk"))
  {
    auto writer = vtkSmartPointer<vtkPolyDataWriter>::New();
    writer->SetFileTypeToBinary();
    writer->SetFileVersion(42);
    RunWriter(writer.GetPointer(), polyData, path);
  }
  else
  {
    orvaThrow("no surface writer for the extension \"" << GetFileExtension(path) << "\"");
  }
}

} // namespace orva
