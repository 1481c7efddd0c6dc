// VTK's surface formats: the surface reader and writer share the format table here.
#include "orvaSurfaceReader.h"
#include "orvaSurfaceWriter.h"

#include "orvaException.h"
#include "orvaFileNameUtil.h"
#include "orvaSurface.h"
#include "orvaVtkErrorCatcher.h"
#include "orvaVtkFileIO.h"
#include "tarvicFileCheck.h"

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

bool IsLegacyPolyData(const std::string & path)
{
  return IsLegacyVtkFileOf(path, "polydata");
}

/** Throws "Could not read surface ..." with the reason when the check refuses the file, before a
 *  VTK reader parses it. */
void CheckSurface(const std::string & path, tarvic::SurfaceFileFormat format)
{
  const std::string problem = tarvic::CheckFileAs(path, format);
  if (!problem.empty())
  {
    orvaThrow("Could not read surface \"" << path << "\": " << problem);
  }
}

} // namespace

// The extension ".vtk" is shared with unstructured grids, so for it the dataset type named in the
// file decides. The other extensions are left to the base class.
bool SurfaceReader::CanRead(const std::string & path) const
{
  if (HasFileExtension(path, ".vtk"))
  {
    return IsLegacyPolyData(path);
  }
  return FileReader::CanRead(path);
}

// The extension alone picks the branch, and each branch runs the file check for its format before
// the VTK reader sees the file. Errors of the reader arrive as exceptions from RunVtkReader, so
// the code after the branches runs only with a polydata in hand.
std::vector<BaseData::Pointer> SurfaceReader::Read(const std::string & path) const
{
  vtkSmartPointer<vtkPolyData> polyData;
  if (HasFileExtension(path, ".stl"))
  {
    CheckSurface(path, tarvic::SurfaceFileFormat::Stl);
    polyData = RunVtkReader<vtkSTLReader, vtkPolyData>(path, "surface");
  }
  else if (HasFileExtension(path, ".obj"))
  {
    CheckSurface(path, tarvic::SurfaceFileFormat::Obj);
    polyData = RunVtkReader<vtkOBJReader, vtkPolyData>(path, "surface");
  }
  else if (HasFileExtension(path, ".vtp"))
  {
    CheckSurface(path, tarvic::SurfaceFileFormat::XmlPolyData);
    polyData = RunVtkReader<vtkXMLPolyDataReader, vtkPolyData>(path, "surface");
  }
  else if (HasFileExtension(path, ".vtk"))
  {
    CheckSurface(path, tarvic::SurfaceFileFormat::LegacyVtk);
    // Read does not rely on CanRead having been called, so the dataset type is tested again. This
    // comes after CheckSurface because the test itself has VTK open the file.
    if (!IsLegacyPolyData(path))
    {
      orvaThrow("Could not read surface \"" << path << "\": not a legacy VTK polydata file");
    }
    // The final argument makes warnings count as errors, since the legacy reader reports data that
    // does not match its declared size only as a warning.
    polyData = RunVtkReader<vtkPolyDataReader, vtkPolyData>(path, "surface", true);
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
  // Only type and extension are compared here. A surface without polydata is accepted and then
  // refused by DoWrite. An extension added to GetExtensions also needs a branch in DoWrite, or it
  // is accepted here and fails there.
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
  // Time step 0 is the only one written. A null `polyData` stands for both wrong data and an empty
  // surface.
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
    // The filter has to run before its output is counted and handed to the writer.
    triangles->Update();
    // A surface made only of lines or vertices leaves the filter with 0 polygons; it is refused
    // instead of producing an STL file without content.
    if (triangles->GetOutput()->GetNumberOfPolys() == 0)
    {
      orvaThrow("STL files hold triangles, and the surface has none");
    }
    auto writer = vtkSmartPointer<vtkSTLWriter>::New();
    // VTK's STL writer produces ASCII unless told otherwise.
    writer->SetFileTypeToBinary();
    RunVtkWriter(writer.GetPointer(), triangles->GetOutput(), path, "surface");
  }
  else if (HasFileExtension(path, ".obj"))
  {
    auto writer = vtkSmartPointer<vtkOBJWriter>::New();
    RunVtkWriter(writer.GetPointer(), polyData, path, "surface");
  }
  else if (HasFileExtension(path, ".vtp"))
  {
    auto writer = vtkSmartPointer<vtkXMLPolyDataWriter>::New();
    // Appended mode gathers the arrays in one block at the end of the XML file instead of placing
    // each inside its element.
    writer->SetDataModeToAppended();
    RunVtkWriter(writer.GetPointer(), polyData, path, "surface");
  }
  else if (HasFileExtension(path, ".vtk"))
  {
    auto writer = vtkSmartPointer<vtkPolyDataWriter>::New();
    writer->SetFileTypeToBinary();
    // 42 stands for file version 4.2; it must be set before RunVtkWriter, which starts the
    // writing.
    writer->SetFileVersion(42);
    RunVtkWriter(writer.GetPointer(), polyData, path, "surface");
  }
  else
  {
    orvaThrow("no surface writer for the extension \"" << GetFileExtension(path) << "\"");
  }
}

} // namespace orva
