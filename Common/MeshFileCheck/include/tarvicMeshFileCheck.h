#ifndef tarvicMeshFileCheck_h
#define tarvicMeshFileCheck_h

#include <string>

namespace tarvic
{

// The checks made before a library reads a surface or volume-mesh file, in the programs and in the
// workbench alike, so that a file whose counts, lengths, point ids or coordinates do not hold
// together is refused with a reason instead of crashing VTK's readers (or what draws their output),
// allocating what the file cannot fill, or loading as something it is not. Each check walks the
// whole file once or a few times through a small buffer, as the format's VTK reader would read it:
// - every count is checked against the bytes the file still holds before it is used, binary
//   sections are exactly as long as announced, text words and header lines have a longest length;
// - numbers in text are decimal; coordinates are finite;
// - every point id is an integer within [0, number of points) in 64 bits; cells are laid out as
//   their counts or offsets say; cell types are ones VTK knows, with the right number of points.
// Each returns the reason, naming the place (line, byte, or XML element and array) and the problem
// but not the file ("line 12: ..."), or an empty text: the reader adds the file's name.

/** The surface formats the project reads. */
enum class SurfaceFileFormat
{
  Stl,        ///< binary or text STL (.stl)
  Obj,        ///< Wavefront OBJ (.obj)
  LegacyVtk,  ///< legacy VTK polydata, text or binary (.vtk)
  XmlPolyData ///< VTK XML polydata (.vtp)
};

/** Whether a surface file holds what it promises, its format told by its extension (".stl",
 *  ".obj", ".vtk", ".vtp", in any case): the reason it must not be read, or empty. A file of
 *  another extension is refused as no surface file. */
std::string CheckSurfaceFile(const std::string & path);

/** The same for a surface file of a given format, whatever its name. */
std::string CheckSurfaceFile(const std::string & path, SurfaceFileFormat format);

/** The same for a volume-mesh file: a VTK XML unstructured grid (.vtu) or a legacy VTK
 *  unstructured grid (.vtk). */
std::string CheckVolumeMeshFile(const std::string & path);

} // namespace tarvic

#endif
