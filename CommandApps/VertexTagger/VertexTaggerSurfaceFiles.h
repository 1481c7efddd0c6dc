#ifndef VertexTaggerSurfaceFiles_h
#define VertexTaggerSurfaceFiles_h

#include <vtkSmartPointer.h>

#include <string>

class vtkPolyData;

namespace vertextagger
{

/** What a path names, by its file name extension (upper or lower case alike). */
enum class PathKind
{
  STLSurface,       ///< ".stl"
  OBJSurface,       ///< ".obj"
  LegacyVTKSurface, ///< ".vtk"
  NIfTIImage,       ///< ".nii" or ".nii.gz"
  Other
};

PathKind KindOfPath(const std::string & path);

inline bool IsSurface(PathKind kind)
{
  return kind == PathKind::STLSurface || kind == PathKind::OBJSurface || kind == PathKind::LegacyVTKSurface;
}

/** One attempt to read a surface: `surface` is set when the path names a surface file that could
 *  be read; `error` says why a surface file could not be read. */
struct SurfaceReading
{
  bool isSurfacePath = false;
  vtkSmartPointer<vtkPolyData> surface;
  std::string error;
};

/** Reads the surface a path names, chosen by its extension, and logs what it does: "InputFile: "
 *  and the path; for a path that names no surface "Image Input." (info) when the path names a
 *  NIfTI image or `imageMayFollow` says that an image is read next, else "VTK or STL File only
 *  supported." (error). A surface without points, or one that the reader rejects, is not read. */
SurfaceReading ReadSurface(const std::string & path, bool imageMayFollow = false);

/** Writes a labelled surface as an ASCII legacy VTK file (4.2 format), all of it or nothing.
 *  Returns false and fills `error` on failure. */
bool WriteSurface(vtkPolyData * surface, const std::string & path, std::string & error);

} // namespace vertextagger

#endif
