// VTK's unstructured-grid formats: the reader and the writer share the format table here.
#include "orvaUnstructuredGridReader.h"
#include "orvaUnstructuredGridWriter.h"

#include "orvaFileNameUtil.h"
#include "orvaUnstructuredGrid.h"
#include "orvaVtkFileIO.h"
#include "tarvicFileCheck.h"

#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridReader.h>
#include <vtkUnstructuredGridWriter.h>
#include <vtkXMLUnstructuredGridReader.h>
#include <vtkXMLUnstructuredGridWriter.h>

namespace orva
{
namespace
{

bool IsLegacyUnstructuredGrid(const std::string & path)
{
  return IsLegacyVtkFileOf(path, "unstructured_grid");
}

} // namespace

// Surfaces use ".vtk" as well, so the dataset type in the file decides which of the two readers
// claims it. ".vtu" goes to the base class.
bool UnstructuredGridReader::CanRead(const std::string & path) const
{
  if (HasFileExtension(path, ".vtk"))
  {
    return IsLegacyUnstructuredGrid(path);
  }
  return FileReader::CanRead(path);
}

std::vector<BaseData::Pointer> UnstructuredGridReader::Read(const std::string & path) const
{
  // Both extensions share one check, unlike the surfaces with one per format. A path with another
  // extension skips it and is refused by the last branch below, before any VTK reader is run.
  if (HasFileExtension(path, ".vtu") || HasFileExtension(path, ".vtk"))
  {
    // Checked before a VTK reader parses it, as the surfaces are.
    const std::string problem = tarvic::CheckFileAs(path, tarvic::CheckedFileKind::VolumeMesh);
    if (!problem.empty())
    {
      orvaThrow("Could not read unstructured grid \"" << path << "\": " << problem);
    }
  }
  vtkSmartPointer<vtkUnstructuredGrid> grid;
  if (HasFileExtension(path, ".vtu"))
  {
    grid = RunVtkReader<vtkXMLUnstructuredGridReader, vtkUnstructuredGrid>(path, "unstructured grid");
  }
  else if (HasFileExtension(path, ".vtk") && IsLegacyUnstructuredGrid(path))
  {
    grid = RunVtkReader<vtkUnstructuredGridReader, vtkUnstructuredGrid>(path, "unstructured grid", true);
  }
  else
  {
    orvaThrow("Could not read unstructured grid \"" << path << "\": not a VTK unstructured grid file");
  }
  UnstructuredGrid::Pointer data = UnstructuredGrid::New();
  data->SetVtkUnstructuredGrid(grid);
  return { data.GetPointer() };
}

bool UnstructuredGridWriter::CanWrite(const BaseData * data, const std::string & path) const
{
  // Looks at type and extension only; a grid object that holds no VTK grid passes here and is
  // refused in DoWrite.
  return dynamic_cast<const UnstructuredGrid *>(data) != nullptr &&
         (HasFileExtension(path, ".vtu") || HasFileExtension(path, ".vtk"));
}

void UnstructuredGridWriter::DoWrite(const BaseData * data, const std::string & path) const
{
  const auto * grid = dynamic_cast<const UnstructuredGrid *>(data);
  // Only time step 0 is written. Data of another type also leaves `vtkGrid` null, so a single test
  // covers both cases.
  vtkUnstructuredGrid * vtkGrid = grid != nullptr ? grid->GetVtkUnstructuredGrid(0) : nullptr;
  if (vtkGrid == nullptr)
  {
    orvaThrow("the unstructured grid holds no VTK grid");
  }
  if (HasFileExtension(path, ".vtu"))
  {
    auto writer = vtkSmartPointer<vtkXMLUnstructuredGridWriter>::New();
    writer->SetDataModeToAppended();
    RunVtkWriter(writer.GetPointer(), vtkGrid, path, "unstructured grid");
  }
  else
  {
    // This branch does not test the extension: whatever is not ".vtu" is written as legacy VTK.
    // CanWrite is what limits it to ".vtk".
    auto writer = vtkSmartPointer<vtkUnstructuredGridWriter>::New();
    writer->SetFileTypeToBinary();
    writer->SetFileVersion(42);
    RunVtkWriter(writer.GetPointer(), vtkGrid, path, "unstructured grid");
  }
}

} // namespace orva
