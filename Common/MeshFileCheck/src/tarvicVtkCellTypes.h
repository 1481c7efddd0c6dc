#ifndef tarvicVtkCellTypes_h
#define tarvicVtkCellTypes_h

#include <cstdint>
#include <string>

namespace tarvic::meshfile
{

/** VTK's polyhedron cell type, whose cells come with a stream of faces. */
constexpr std::int64_t PolyhedronCellType = 42;

/** Whether a cell of VTK type `type` may have `points` points: the cell types VTK makes cells of
 *  (linear, quadratic, cubic, arbitrary-order, convex point sets and polyhedra; not the abstract
 *  parametric and higher-order kinds), each with its own number of points, or at least the
 *  number it needs. Returns the problem ("type 10 (a tetrahedron) has 4 points, not 3"), or
 *  empty. */
std::string CellTypeProblem(std::int64_t type, std::int64_t points);

/** The fewest points VTK builds a cell of polydata from, by the kind of its section: 1 for
 *  vertices, 2 for lines, 3 for polygons and triangle strips (given as the legacy keyword in any case,
 *  "VERTICES", or the XML element, "Verts"); a shorter cell leaves VTK without the cell, which it
 *  then reads out of bounds. */
std::int64_t FewestPolyDataCellPoints(const std::string & kind);

/** Follows the face stream of a polyhedron (its number of faces, then each face's number of
 *  points and their ids), value by value, and tells whether it ends where its cell does. */
class FaceStream
{
public:
  explicit FaceStream(std::int64_t points)
    : m_Points(points)
  {
  }

  /** Takes the next value of the stream; returns the problem with it, or empty. */
  std::string Take(std::int64_t value);
  /** The problem of a stream that ends here, or empty. */
  std::string End() const;

private:
  std::int64_t m_Points;
  std::int64_t m_FacesLeft = -1;
  std::int64_t m_IdsLeft = 0;
};

} // namespace tarvic::meshfile

#endif
