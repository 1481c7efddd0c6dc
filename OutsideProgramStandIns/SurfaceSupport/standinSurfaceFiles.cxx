/*
 * Reads and writes surfaces in four file formats, choosing the VTK reader or writer by a format
 * value. When reading, the format comes from the file's extension, and the content is checked
 * before a VTK reader parses it. When writing, the caller names the format and the data goes to a
 * temporary file first. Failures in either direction end as a std::runtime_error that names the
 * path.
 */
#include "standinSurfaceFiles.h"

#include "tarvicFileCheck.h"
#include "tarvicWriteThroughTemporary.h"

#include <vtkOBJReader.h>
#include <vtkOBJWriter.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLReader.h>
#include <vtkSTLWriter.h>
#include <vtkTriangleFilter.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLPolyDataWriter.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace standin
{
namespace
{

// Lower case lets "part.STL" match ".stl". The lambda takes an unsigned char because std::tolower
// is undefined for negative values.
std::string LowerExtension(const fs::path & path)
{
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// Only builds the exception; the caller throws it.
std::runtime_error FileError(const std::string & what, const fs::path & path)
{
  return std::runtime_error(what + " \"" + path.string() + "\"");
}

template <typename TReader>
vtkSmartPointer<vtkPolyData> ReadWith(const fs::path & path)
{
  auto reader = vtkSmartPointer<TReader>::New();
  reader->SetFileName(path.c_str());
  reader->Update();
  // The smart pointer holds its own reference, so the surface outlives the reader. A failed read
  // is not reported here; ReadSurface notices it by the lack of points.
  vtkSmartPointer<vtkPolyData> surface = reader->GetOutput();
  return surface;
}

// The format is passed in rather than taken from `path`, which is the temporary file's name here.
// Success needs both the writer's return value and its error code to agree.
bool WriteTo(vtkPolyData * surface, const fs::path & path, SurfaceFormat format)
{
  switch (format)
  {
    case SurfaceFormat::BinaryStl:
    {
      // STL holds triangles only.
      auto triangles = vtkSmartPointer<vtkTriangleFilter>::New();
      // The filter splits larger polygons and strips; loose vertices and lines are left out.
      triangles->SetInputData(surface);
      triangles->PassVertsOff();
      triangles->PassLinesOff();
      triangles->Update();
      auto writer = vtkSmartPointer<vtkSTLWriter>::New();
      writer->SetInputData(triangles->GetOutput());
      writer->SetFileName(path.c_str());
      writer->SetFileTypeToBinary();
      return writer->Write() == 1 && writer->GetErrorCode() == 0;
    }
    case SurfaceFormat::Obj:
    {
      auto writer = vtkSmartPointer<vtkOBJWriter>::New();
      writer->SetInputData(surface);
      writer->SetFileName(path.c_str());
      return writer->Write() == 1 && writer->GetErrorCode() == 0;
    }
    case SurfaceFormat::LegacyVtk:
    {
      auto writer = vtkSmartPointer<vtkPolyDataWriter>::New();
      writer->SetInputData(surface);
      writer->SetFileName(path.c_str());
      writer->SetFileTypeToBinary();
      // Set explicitly because the writer's default is a newer layout that readers of 4.2 files
      // cannot parse.
      writer->SetFileVersion(vtkPolyDataWriter::VTK_LEGACY_READER_VERSION_4_2);
      return writer->Write() == 1 && writer->GetErrorCode() == 0;
    }
    case SurfaceFormat::XmlVtp:
    {
      auto writer = vtkSmartPointer<vtkXMLPolyDataWriter>::New();
      writer->SetInputData(surface);
      writer->SetFileName(path.c_str());
      writer->SetDataModeToBinary();
      return writer->Write() == 1 && writer->GetErrorCode() == 0;
    }
  }
  return false;
}

} // namespace

// On an unknown extension `format` keeps the value it had, so a caller can set a fallback
// beforehand. ReadSurface treats the same case as an error.
bool SurfaceFormatOf(const fs::path & path, SurfaceFormat & format)
{
  const std::string extension = LowerExtension(path);
  if (extension == ".stl")
    format = SurfaceFormat::BinaryStl;
  else if (extension == ".obj")
    format = SurfaceFormat::Obj;
  else if (extension == ".vtk")
    format = SurfaceFormat::LegacyVtk;
  else if (extension == ".vtp")
    format = SurfaceFormat::XmlVtp;
  else
    return false;
  return true;
}

std::string SurfaceFormatName(SurfaceFormat format)
{
  switch (format)
  {
    case SurfaceFormat::BinaryStl:
      return "binary STL";
    case SurfaceFormat::Obj:
      return "Wavefront OBJ";
    case SurfaceFormat::LegacyVtk:
      return "legacy VTK";
    case SurfaceFormat::XmlVtp:
      return "VTK XML polydata";
  }
  return "unknown";
}

vtkSmartPointer<vtkPolyData> ReadSurface(const fs::path & path)
{
  // With an error code the query does not throw, so a missing or unreachable path ends in the
  // message below.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
  {
    throw FileError("no surface file at", path);
  }
  SurfaceFormat format;
  if (!SurfaceFormatOf(path, format))
  {
    throw FileError("cannot tell the surface format (.vtk, .vtp, .stl or .obj) of", path);
  }
  // Checked before a VTK reader parses it, as the programs and the workbench check it.
  const tarvic::SurfaceFileFormat checked = format == SurfaceFormat::BinaryStl   ? tarvic::SurfaceFileFormat::Stl
                                            : format == SurfaceFormat::Obj       ? tarvic::SurfaceFileFormat::Obj
                                            : format == SurfaceFormat::LegacyVtk ? tarvic::SurfaceFileFormat::LegacyVtk
                                                                                 : tarvic::SurfaceFileFormat::XmlPolyData;
  // An empty text means that the check found no problem.
  const std::string problem = tarvic::CheckFileAs(path.string(), checked);
  if (!problem.empty())
  {
    throw std::runtime_error("cannot read the surface \"" + path.string() + "\": " + problem);
  }
  vtkSmartPointer<vtkPolyData> surface;
  switch (format)
  {
    case SurfaceFormat::BinaryStl:
      surface = ReadWith<vtkSTLReader>(path);
      break;
    case SurfaceFormat::Obj:
      surface = ReadWith<vtkOBJReader>(path);
      break;
    case SurfaceFormat::LegacyVtk:
    {
      auto reader = vtkSmartPointer<vtkPolyDataReader>::New();
      reader->SetFileName(path.c_str());
      // The extension .vtk also covers other kinds of dataset, such as grids and images, so the
      // header is asked before the file is read.
      if (!reader->IsFilePolyData())
      {
        throw FileError("not a legacy VTK polydata file:", path);
      }
      reader->Update();
      surface = reader->GetOutput();
      break;
    }
    case SurfaceFormat::XmlVtp:
    {
      auto reader = vtkSmartPointer<vtkXMLPolyDataReader>::New();
      if (!reader->CanReadFile(path.c_str()))
      {
        throw FileError("not a VTK XML polydata file:", path);
      }
      reader->SetFileName(path.c_str());
      reader->Update();
      surface = reader->GetOutput();
      break;
    }
  }
  // The VTK readers do not throw on bad content, so an empty result is the sign of failure.
  // Polygons are not required here: a file with points alone passes, and callers that need
  // polygons must check for them.
  if (!surface || surface->GetNumberOfPoints() == 0)
  {
    throw FileError("cannot read a surface (no points) from", path);
  }
  return surface;
}

void WriteSurface(vtkPolyData * surface, const fs::path & path, SurfaceFormat format)
{
  std::string reason;
  const bool written = tarvic::WriteThroughTemporary(
    path,
    [&](const std::string & temporary, std::string &) {
      std::error_code ec;
      // A writer that reports success but leaves no file still counts as a failure.
      return WriteTo(surface, temporary, format) && fs::is_regular_file(temporary, ec);
    },
    reason);
  if (!written)
  {
    throw FileError("cannot write", path);
  }
}

} // namespace standin
