#include "WarpMapperMeshKinds.h"
#include "WarpMapperText.h"

#include "tolvMeshFiles.h"

namespace warpmapper
{

int ModelMeshKind(const std::string & meshType)
{
  return meshType == "OBJ" ? tolv::MeshFileOBJ : tolv::MeshFileSTL;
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
