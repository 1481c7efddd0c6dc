/*
 * Checks the cells of VTK files against the point counts VTK needs, and hands a problem back as
 * text, empty when there is none, instead of throwing. The counts for single cells come from a
 * constant table. FaceStream is a state machine that holds only two countdowns, so a polyhedron's
 * faces need not be stored: feed it each value in file order through Take, then call End once,
 * since Take alone cannot notice a stream that stops early.
 */
#include "tarvicVtkCellTypes.h"

namespace tarvic::meshfile
{
namespace
{

struct CellType
{
  std::int64_t type;
  const char * name;
  std::int64_t points; ///< its points, or the fewest it takes when `variable`
  bool variable;
};

// The types of vtkCellType.h that VTK's unstructured grids make cells of.
constexpr CellType CellTypes[] = {
  { 0, "an empty cell", 0, false },
  { 1, "a vertex", 1, false },
  { 2, "a poly-vertex", 1, true },
  { 3, "a line", 2, false },
  { 4, "a polyline", 2, true },
  { 5, "a triangle", 3, false },
  { 6, "a triangle strip", 3, true },
  { 7, "a polygon", 3, true },
  { 8, "a pixel", 4, false },
  { 9, "a quad", 4, false },
  { 10, "a tetrahedron", 4, false },
  { 11, "a voxel", 8, false },
  { 12, "a hexahedron", 8, false },
  { 13, "a wedge", 6, false },
  { 14, "a pyramid", 5, false },
  { 15, "a pentagonal prism", 10, false },
  { 16, "a hexagonal prism", 12, false },
  { 21, "a quadratic edge", 3, false },
  { 22, "a quadratic triangle", 6, false },
  { 23, "a quadratic quad", 8, false },
  { 24, "a quadratic tetrahedron", 10, false },
  { 25, "a quadratic hexahedron", 20, false },
  { 26, "a quadratic wedge", 15, false },
  { 27, "a quadratic pyramid", 13, false },
  { 28, "a biquadratic quad", 9, false },
  { 29, "a triquadratic hexahedron", 27, false },
  { 30, "a quadratic-linear quad", 6, false },
  { 31, "a quadratic-linear wedge", 12, false },
  { 32, "a biquadratic-quadratic wedge", 18, false },
  { 33, "a biquadratic-quadratic hexahedron", 24, false },
  { 34, "a biquadratic triangle", 7, false },
  { 35, "a cubic line", 4, false },
  { 36, "a quadratic polygon", 6, true },
  { 37, "a triquadratic pyramid", 19, false },
  { 41, "a convex point set", 4, true },
  { 42, "a polyhedron", 4, true },
  { 68, "a Lagrange curve", 2, true },
  { 69, "a Lagrange triangle", 3, true },
  { 70, "a Lagrange quadrilateral", 4, true },
  { 71, "a Lagrange tetrahedron", 4, true },
  { 72, "a Lagrange hexahedron", 8, true },
  { 73, "a Lagrange wedge", 6, true },
  { 74, "a Lagrange pyramid", 5, true },
  { 75, "a Bezier curve", 2, true },
  { 76, "a Bezier triangle", 3, true },
  { 77, "a Bezier quadrilateral", 4, true },
  { 78, "a Bezier tetrahedron", 4, true },
  { 79, "a Bezier hexahedron", 8, true },
  { 80, "a Bezier wedge", 6, true },
  { 81, "a Bezier pyramid", 5, true },
};

} // namespace

std::string CellTypeProblem(std::int64_t type, std::int64_t points)
{
  for (const CellType & known : CellTypes)
  {
    if (known.type != type)
    {
      continue;
    }
    // Type 12 with 7 points fails as "not 8", while type 7 with 2 points fails as "not at least 3"
    // and passes with 3 or more.
    if (known.variable ? points >= known.points : points == known.points)
    {
      return std::string();
    }
    return "type " + std::to_string(type) + " (" + known.name + ") has " + std::to_string(points) + " points, not " +
           (known.variable ? "at least " : "") + std::to_string(known.points);
  }
  return "type " + std::to_string(type) + " is no cell type VTK knows";
}

std::int64_t FewestPolyDataCellPoints(const std::string & kind)
{
  std::string lower = kind;
  for (char & c : lower)
  {
    // Changes ASCII letters only, so the result does not depend on the locale.
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (lower == "vertices" || lower == "verts")
  {
    return 1;
  }
  // A kind that is none of the names tested here also gets 3.
  return lower == "lines" ? 2 : 3;
}

// For a tetrahedron of 4 points the stream starts 4, 3, 0, 1, 2: the first value sets m_FacesLeft
// to 4, the second lowers it to 3 and sets m_IdsLeft to 3, and the ids bring m_IdsLeft back to 0,
// ready for the next face.
std::string FaceStream::Take(std::int64_t value)
{
  // Below 0 means that the number of faces has not come yet.
  if (m_FacesLeft < 0)
  {
    if (value < 1)
    {
      return "a polyhedron of " + std::to_string(value) + " faces";
    }
    m_FacesLeft = value;
    return std::string();
  }
  // Has to come before the test for m_FacesLeft == 0: the last face's count already brings that to
  // 0 while its ids are still due.
  if (m_IdsLeft > 0)
  {
    --m_IdsLeft;
    if (value < 0 || value >= m_Points)
    {
      return "a polyhedron face names point " + std::to_string(value) + " of " + std::to_string(m_Points);
    }
    return std::string();
  }
  if (m_FacesLeft == 0)
  {
    return "a polyhedron's faces end before its cell does";
  }
  // Refuses negative counts too, so m_IdsLeft is never set below 3.
  if (value < 3)
  {
    return "a polyhedron face of " + std::to_string(value) + " points";
  }
  --m_FacesLeft;
  m_IdsLeft = value;
  return std::string();
}

// A stream that got no value at all is a problem as well, as m_FacesLeft is then still -1.
std::string FaceStream::End() const
{
  return m_FacesLeft != 0 || m_IdsLeft != 0 ? "a polyhedron's faces go on past the end of its cell" : std::string();
}

} // namespace tarvic::meshfile
