#ifndef ShapeFitterTemplateShape_h
#define ShapeFitterTemplateShape_h

#include "tolvMeshType.h"
#include "tolvSurfaceVolume.h"

#include <array>
#include <cstddef>

namespace shapefitter
{

/** What the triangles of a template make: whether the fit can build a Laplacian on them and
 *  deform them as the boundary of an object, and which way they face. */
struct TemplateShape
{
  static constexpr std::size_t None = static_cast<std::size_t>(-1);
  using Edge = std::array<std::size_t, 2>;

  std::size_t triangles = 0;
  std::size_t lonelyVertex = None;       ///< the first vertex that belongs to no triangle
  bool sharedEdges = false;              ///< some edge belongs to two triangles (the triangles are joined)
  std::size_t degenerateTriangle = None; ///< the first triangle that names one vertex twice
  std::array<std::size_t, 2> duplicateTriangles{ { None, None } }; ///< the first triangle that repeats an earlier one
  Edge nonManifoldEdge{ { None, None } };                          ///< the first edge of more than two triangles
  std::size_t nonManifoldCount = 0;                                ///< how many triangles that edge belongs to
  Edge openEdge{ { None, None } };                                 ///< the first edge of one triangle only
  Edge inconsistentEdge{ { None, None } };                         ///< the first edge its two triangles run the same way
  tolv::SurfaceVolume volume;                                      ///< centroid, size, volume and facing

  /** Every edge belongs to exactly two triangles that run it opposite ways, and no triangle is
   *  degenerate or repeated: a closed, oriented surface. */
  bool IsClosedSurface() const;
};

/** Looks at the triangles (three-point cells) of a mesh. */
TemplateShape DescribeTemplateShape(const tolv::MeshType * mesh);

} // namespace shapefitter

#endif
