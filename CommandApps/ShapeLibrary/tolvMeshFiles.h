#ifndef tolvMeshFiles_h
#define tolvMeshFiles_h

#include "tolvMeshType.h"

#include <vtkSmartPointer.h>

#include <string>

class vtkPolyData;

namespace tolv
{

/** Mesh type codes shared by reading and writing. */
enum MeshFileType
{
  MeshFileSTL = 0,       ///< read: STL; write: binary STL
  MeshFileOBJ = 1,       ///< read: Wavefront OBJ; write: the library's own OBJ text (WriteMeshOBJ)
  MeshFileLegacyVTK = 2, ///< read: legacy VTK polydata; write: binary legacy VTK polydata, 4.2 format
};

/** Reads a surface file by type code into a new mesh (PolyDataToMesh). Returns null and fills
 *  `error` with one line naming the file when the type code is unknown (then "Error" is also
 *  printed on standard output), when the file does not hold what it promises (tarvic::CheckFileAs:
 *  cut short, counts that do not add up, a cell naming a point the file does not have, words where
 *  numbers belong) or cannot be read, when it holds no points,
 *  when a cell names a point the file does not have, or when a point is not finite. */
MeshType::Pointer ReadMeshFile(const std::string & fileName, int typeCode, std::string & error);

/** Reads a surface file by type code as it is (points, every cell kind, attribute data), with the
 *  checks and messages of ReadMeshFile. Returns null and fills `error` on failure. */
vtkSmartPointer<vtkPolyData> ReadPolyDataFile(const std::string & fileName, int typeCode, std::string & error);

/** Writes a polydata as binary STL (MeshFileSTL) or binary legacy VTK in the 4.2 format
 *  (MeshFileLegacyVTK), through a temporary file like WriteMeshFile. Returns false and fills
 *  `error` with one line naming the file on failure (also for any other type code). */
bool WritePolyDataFile(vtkPolyData * polyData, const std::string & fileName, int typeCode, std::string & error);

/** Writes a mesh by type code. The file is written under a temporary name in the same folder and
 *  renamed when complete, so a failed write leaves no partial file and keeps an earlier one.
 *  Returns false and fills `error` with one line naming the file on failure. */
bool WriteMeshFile(const MeshType * mesh, const std::string & fileName, int typeCode, std::string & error);

enum class LegacyVTKEncoding
{
  ASCII,
  Binary
};

/** Writes polydata, with its point and cell data, as a legacy VTK file in the 4.2 format, through
 *  a temporary file as WriteMeshFile does. Returns false and fills `error` on failure. */
bool WriteLegacyVTKFile(vtkPolyData * polyData, const std::string & fileName, LegacyVTKEncoding encoding,
                        std::string & error);

/** Writes a mesh as OBJ text: the point and cell counts on standard output ("ITK Mesh Export:
 *  Points = ", "ITK Mesh Export: Cells = "), then the file: a "v x y z" line per point, an empty
 *  line, "g grp1", "usemtl mtlNONE" and an "f a b c " line (1-based ids) per three-point cell.
 *  Returns false when the file cannot be opened or written. */
bool WriteMeshOBJ(const MeshType * mesh, const std::string & fileName);

} // namespace tolv

#endif
