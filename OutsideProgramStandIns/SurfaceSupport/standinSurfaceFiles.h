#ifndef standinSurfaceFiles_h
#define standinSurfaceFiles_h

#include <vtkSmartPointer.h>

#include <filesystem>
#include <string>

class vtkPolyData;

namespace standin
{

/** The surface file formats the stand-ins read and write, chosen by file extension. */
enum class SurfaceFormat
{
  BinaryStl, // ".stl"
  Obj,       // ".obj", Wavefront text
  LegacyVtk, // ".vtk", legacy VTK polydata (binary, file version 4.2)
  XmlVtp     // ".vtp", VTK XML polydata
};

/** The format named by the file's extension (any letter case); false when none is. */
bool SurfaceFormatOf(const std::filesystem::path & path, SurfaceFormat & format);

/** A readable name of the format, such as "binary STL". */
std::string SurfaceFormatName(SurfaceFormat format);

/** Reads the surface of a ".vtk", ".vtp", ".stl" or ".obj" file. Throws std::runtime_error with a
 *  message that names the file when it is missing, has another extension, cannot be parsed or
 *  holds no points. */
vtkSmartPointer<vtkPolyData> ReadSurface(const std::filesystem::path & path);

/** Writes the surface in the given format. The file is written under a temporary name in the same
 *  folder and renamed when complete, so a failure leaves no half-written file at `path` (an
 *  earlier file there stays as it was). Throws std::runtime_error naming the file on failure. */
void WriteSurface(vtkPolyData * surface, const std::filesystem::path & path, SurfaceFormat format);

} // namespace standin

#endif
