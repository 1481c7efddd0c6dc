#ifndef tolvMeshType_h
#define tolvMeshType_h

#include <itkMesh.h>

namespace tolv
{

/** The triangle mesh every surface of the shape library is kept in. */
using MeshType = itk::Mesh<double, 3>;

} // namespace tolv

#endif
