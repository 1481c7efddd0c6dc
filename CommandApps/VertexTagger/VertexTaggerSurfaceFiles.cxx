/*
 * Decides from a file name's extension what the file is, and reads or writes surfaces accordingly.
 * ReadSurface asks KindOfPath first and opens the file only for a surface kind, so a caller can
 * try a path here and go on to an image reader when isSurfacePath stays false.
 */
#include "VertexTaggerSurfaceFiles.h"

#include "tolvMeshFiles.h"

#include <boost/log/trivial.hpp>
#include <vtkPolyData.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vertextagger
{
namespace
{

bool EndsWith(const std::string & text, const std::string & end)
{
  // The size test comes first because a shorter text would make the subtraction wrap round and
  // compare throw out_of_range.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

PathKind KindOfPath(const std::string & path)
{
  // Only the last path component counts, so "vtk_maps/box.nrrd" is Other, not a surface.
  std::string name = std::filesystem::path(path).filename().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (EndsWith(name, ".stl"))
  {
    return PathKind::STLSurface;
  }
  if (EndsWith(name, ".obj"))
  {
    return PathKind::OBJSurface;
  }
  if (EndsWith(name, ".vtk"))
  {
    return PathKind::LegacyVTKSurface;
  }
  if (EndsWith(name, ".nii") || EndsWith(name, ".nii.gz"))
  {
    return PathKind::NIfTIImage;
  }
  return PathKind::Other;
}

SurfaceReading ReadSurface(const std::string & path, bool imageMayFollow)
{
  BOOST_LOG_TRIVIAL(info) << "InputFile: " << path;
  SurfaceReading reading;
  const PathKind kind = KindOfPath(path);
  reading.isSurfacePath = IsSurface(kind);
  if (!reading.isSurfacePath)
  {
    if (kind == PathKind::NIfTIImage || imageMayFollow)
    {
      BOOST_LOG_TRIVIAL(info) << "Image Input.";
    }
    else
    {
      BOOST_LOG_TRIVIAL(error) << "VTK or STL File only supported.";
    }
    // Surface and error are both still empty here; the caller tells this case from a failed read
    // by isSurfacePath.
    return reading;
  }
  // Only the three surface kinds get this far, so the last branch can stand for legacy VTK without
  // a test.
  const int typeCode = kind == PathKind::STLSurface   ? tolv::MeshFileSTL
                       : kind == PathKind::OBJSurface ? tolv::MeshFileOBJ
                                                      : tolv::MeshFileLegacyVTK;
  reading.surface = tolv::ReadPolyDataFile(path, typeCode, reading.error);
  return reading;
}

bool WriteSurface(vtkPolyData * surface, const std::string & path, std::string & error)
{
  return tolv::WriteLegacyVTKFile(surface, path, tolv::LegacyVTKEncoding::ASCII, error);
}

} // namespace vertextagger
