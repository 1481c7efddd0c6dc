#ifndef WarpMapperMeshKinds_h
#define WarpMapperMeshKinds_h

#include <string>

namespace warpmapper
{

/** No mesh kind could be chosen. */
constexpr int NoMeshKind = -1;

/** How models are read whose file names do not say, from --meshType: 1 (OBJ) for "OBJ" exactly,
 *  2 (legacy VTK) for "VTK" exactly, 0 (STL) for anything else, the default "STL" with its quotes
 *  included. */
int ModelMeshKind(const std::string & meshType);

/** How one model file is read: by its ending when that names a kind (".stl", ".obj", ".vtk", in
 *  any case), so that MeshScaler's STL files and VTK models can be measured in one run; else
 *  `meshKind` (ModelMeshKind). */
int ModelFileMeshKind(const std::string & path, int meshKind);

/** How the reference is read, from its path: a file name ending in ".stl" is STL (0), one ending in
 *  ".obj" OBJ (1) and one ending in ".vtk" legacy VTK (2); any other path is STL when it holds
 *  "stl", else OBJ when it holds "obj" (case-sensitive), else NoMeshKind. */
int ReferenceMeshKind(const std::string & path);

} // namespace warpmapper

#endif
