#ifndef WarpMapperMeshKinds_h
#define WarpMapperMeshKinds_h

#include <string>

namespace warpmapper
{

/** No mesh kind could be chosen. */
constexpr int NoMeshKind = -1;

/** How the models are read, from --meshType: 1 (OBJ) for "OBJ" exactly, 0 (STL) for anything
 *  else, the default "STL" with its quotes included. */
int ModelMeshKind(const std::string & meshType);

/** How the reference is read, from its path: a file name ending in ".stl" is STL (0) and one
 *  ending in ".obj" is OBJ (1); any other path is STL when it holds "stl", else OBJ when it holds
 *  "obj" (case-sensitive), else NoMeshKind. */
int ReferenceMeshKind(const std::string & path);

} // namespace warpmapper

#endif
