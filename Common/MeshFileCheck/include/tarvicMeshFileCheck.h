#ifndef tarvicMeshFileCheck_h
#define tarvicMeshFileCheck_h

#include <string>

namespace tarvic
{

/** Whether a surface file (STL, OBJ, legacy VTK polydata, VTK XML polydata) holds what it
 *  promises, checked before a library parses it: the reason, naming the place and the problem but
 *  not the file, or an empty text. */
std::string CheckSurfaceFile(const std::string & path);

/** The same for a volume-mesh file (VTK XML unstructured grid, legacy VTK unstructured grid). */
std::string CheckVolumeMeshFile(const std::string & path);

} // namespace tarvic

#endif
