#ifndef MeshScalerModelFiles_h
#define MeshScalerModelFiles_h

#include <vtkSmartPointer.h>

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class vtkPolyData;

namespace meshscaler
{

/** The file kind of a model path: the first of ".obj", ".stl", ".vtk" that the path contains
 *  anywhere (case-sensitive, tested in that order), or None. */
enum class ModelFileKind
{
  None,
  OBJ,
  STL,
  VTK
};

ModelFileKind ModelFileKindOf(const std::string & path);

/** Reads a model by the kind of its path. Returns null with a one-line `error` naming the file
 *  when the path has no known kind or the file cannot be read or holds no points. */
vtkSmartPointer<vtkPolyData> ReadModel(const std::string & path, std::string & error);

/** Prints the path and a line end to `out`, then writes the surface by the kind of the path:
 *  OBJ text (vtkOBJExporter2), binary STL or binary legacy VTK. The file is written under a
 *  temporary name and renamed when complete. Returns false with a one-line `error` when the path
 *  has no known kind or the file cannot be written. */
bool WriteModel(const std::string & path, vtkPolyData * surface, std::ostream & out, std::string & error);

/** Writes the surface by the kind of the path like WriteModel, without printing the path. */
bool WriteModelFile(const std::string & path, vtkPolyData * surface, std::string & error);

/** Writes several model files side by side (WriteModelFile, nothing printed): `surfaceFor(i)` is
 *  called on the writing thread and gives the surface for paths[i]. Surfaces written at the same
 *  time must not share cell arrays (a writer walks the cells with a cursor kept in the array).
 *  Returns false with the error of the first path, in order, that could not be written. */
bool WriteModelFiles(const std::vector<std::string> & paths,
                     const std::function<vtkSmartPointer<vtkPolyData>(std::size_t)> & surfaceFor, std::string & error);

} // namespace meshscaler

#endif
