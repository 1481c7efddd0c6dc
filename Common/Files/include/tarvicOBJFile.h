#ifndef tarvicOBJFile_h
#define tarvicOBJFile_h

#include <iosfwd>
#include <string>

class vtkPolyData;

namespace tarvic
{

/** What the project's OBJ files hold beside their points and triangles, where its writers differ
 *  (each keeps the text its readers know). */
struct OBJLayout
{
  /** How the triangles of a triangle strip are written. */
  enum class StripTriangles
  {
    FacingTheFirst,  ///< every other one with its first two points swapped: all face like the first
    FirstTwoSwapped, ///< every one with its first two points swapped
  };

  /** "# wavefront obj file written by the visualization toolkit", an empty line, "mtllib NONE" and
   *  an empty line before the points. */
  bool header = true;
  /** "p" lines for the vertex cells and "l" lines for the line cells. */
  bool pointAndLineCells = true;
  /** Polygons of other than three points are left out (else written with all their points). */
  bool trianglesOnly = true;
  StripTriangles strips = StripTriangles::FacingTheFirst;
};

/** Writes `surface` as Wavefront OBJ text (the stream's locale is set to the classic one):
 *
 *    [the header]
 *    v x y z          one line per point, in id order
 *    vn x y z         one line per normal, when the point data has normals
 *    vt u v           one line per texture coordinate, when it has them (v 0 for one component)
 *    <empty line>
 *    g grp1
 *    usemtl mtlNONE
 *    p i j ...        vertex cells   } with pointAndLineCells
 *    l i j ...        line cells     } (i/i with texture coordinates)
 *    f i j k ...      polygons (i/i/i, i//i or i/i with normals and/or texture coordinates)
 *    f a b c          the triangles of each strip (see StripTriangles)
 *
 *  Point numbers are point ids plus 1; coordinates have six significant digits (as printf's "%g").
 *  Every point of a cell line is followed by a blank, except the last of a strip triangle. */
void WriteOBJ(std::ostream & out, vtkPolyData * surface, const OBJLayout & layout);

/** Writes the OBJ text to `fileName`, replacing an earlier file. False when the file cannot be
 *  opened or written completely. */
bool WriteOBJFile(vtkPolyData * surface, const std::string & fileName, const OBJLayout & layout);

} // namespace tarvic

#endif
