#ifndef ShapeFitterTemplateShape_h
#define ShapeFitterTemplateShape_h

#include "tolvMeshType.h"

#include <cstddef>

namespace shapefitter
{

/** What the triangles of a template make: whether the fit can build a Laplacian on them, and which
 *  way a closed surface faces. */
struct TemplateShape
{
  static constexpr std::size_t None = static_cast<std::size_t>(-1);

  std::size_t triangles = 0;
  std::size_t lonelyVertex = None; ///< the first vertex that belongs to no triangle
  bool sharedEdges = false;        ///< some edge belongs to two triangles (the triangles are joined)
  bool closed = false;             ///< every edge belongs to exactly two triangles
  bool consistent = false;         ///< the two triangles of every shared edge run it opposite ways
  double signedVolume = 0;         ///< the volume its triangles enclose, negative when they face inward
};

/** Looks at the triangles (three-point cells) of a mesh. */
TemplateShape DescribeTemplateShape(const tolv::MeshType * mesh);

} // namespace shapefitter

#endif
