#ifndef WarpMapperMeshKinds_h
#define WarpMapperMeshKinds_h

#include <string>

namespace warpmapper
{

/** No mesh kind could be chosen. */
constexpr int NoMeshKind = -1;

/** The values --meshType takes, as its help and the refusal of any other value name them. */
constexpr char MeshTypeValues[] = "STL, OBJ or VTK, in any letter case";

/** How models are read whose file names do not say, from --meshType: 0 (STL) for "STL", 1 (OBJ)
 *  for "OBJ" and 2 (legacy VTK) for "VTK", in any letter case and with or without one pair of
 *  double quotes around it (the declared default is "STL" with its quotes); NoMeshKind for any
 *  other value, which the program refuses. */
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
