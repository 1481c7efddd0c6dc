/*
 * Chooses the integer mesh kind from the option text or from a file's path. ModelMeshKind turns
 * the option into the fallback that ModelFileMeshKind returns when a model's ending says nothing.
 * ReferenceMeshKind has no such fallback and judges by the path alone.
 */
#include "WarpMapperMeshKinds.h"
#include "WarpMapperText.h"

#include "tolvMeshFiles.h"

#include <algorithm>
#include <cctype>

namespace warpmapper
{

int ModelMeshKind(const std::string & meshType)
{
  std::string type = meshType;
  // The size test keeps a single quote character from counting as both the opening and the closing
  // one.
  if (type.size() >= 2 && type.front() == '"' && type.back() == '"')
  {
    type = type.substr(1, type.size() - 2);
  }
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (type == "STL")
  {
    return tolv::MeshFileSTL;
  }
  if (type == "OBJ")
  {
    return tolv::MeshFileOBJ;
  }
  return type == "VTK" ? tolv::MeshFileLegacyVTK : NoMeshKind;
}

int ModelFileMeshKind(const std::string & path, int meshKind)
{
  // A path under four characters gets an empty ending, which matches no kind and so falls through
  // to `meshKind`.
  std::string ending = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == ".stl")
  {
    return tolv::MeshFileSTL;
  }
  if (ending == ".obj")
  {
    return tolv::MeshFileOBJ;
  }
  return ending == ".vtk" ? tolv::MeshFileLegacyVTK : meshKind;
}

int ReferenceMeshKind(const std::string & path)
{
  // The ending decides first, so that a folder such as "castle" cannot turn an OBJ file into STL.
  if (EndsWith(path, ".stl"))
  {
    return tolv::MeshFileSTL;
  }
  if (EndsWith(path, ".obj"))
  {
    return tolv::MeshFileOBJ;
  }
  if (EndsWith(path, ".vtk"))
  {
    return tolv::MeshFileLegacyVTK;
  }
  // "stl" is tried before "obj", so "objstl" is read as STL.
  if (path.find("stl") != std::string::npos)
  {
    return tolv::MeshFileSTL;
  }
  if (path.find("obj") != std::string::npos)
  {
    return tolv::MeshFileOBJ;
  }
  return NoMeshKind;
}

} // namespace warpmapper
