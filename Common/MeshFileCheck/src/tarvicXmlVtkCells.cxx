/*
 * Checks the cells of one element by reading their arrays front to back, without holding an array
 * in memory. Check goes first: its pass over the offsets proves that they grow and yields the
 * length of the connectivity, whose ids it then tests against the number of points. For grids it
 * hands on to CellTypes, which compares types with cell sizes, and that calls Faces when polyhedra
 * or face offsets are present. The later steps rely on the offsets having passed. Each pass opens
 * its arrays anew through IdArray, and the first problem ends the check with an exception.
 */
#include "tarvicXmlVtkCells.h"

#include "tarvicMeshFileDamage.h"
#include "tarvicVtkCellTypes.h"

namespace tarvic::meshfile
{

// Path, document and places are kept as references, so they must outlive this object.
XmlVtkCells::XmlVtkCells(const std::string & path, const XmlVtkDocument & document, const XmlDataPlaces & places,
                         std::int64_t points, bool polyData)
  : m_Path(path)
  , m_Document(document)
  , m_Places(places)
  , m_Points(points)
  , m_PolyData(polyData)
{
}

void XmlVtkCells::Refuse(const XmlElement & element, const std::string & problem)
{
  throw MeshFileDamage("line " + std::to_string(element.line) + ": " + problem);
}

// Opens the named array but leaves Expect to the caller, since the count is sometimes known only
// after another array has been read. A missing array or one that is not of integers is refused.
XmlArrayValues XmlVtkCells::IdArray(const XmlElement & cells, const char * name, const std::string & where)
{
  const XmlElement * array = NamedArray(m_Document, cells, name);
  if (!array)
  {
    Refuse(cells, where + " have no DataArray \"" + name + "\"");
  }
  XmlArrayValues values(m_Path, *array, m_Places, DescribeArray(*array, where));
  if (values.Type().kind != XmlValueType::Integer)
  {
    Refuse(*array, DescribeArray(*array, where) + ": values that are not integers");
  }
  return values;
}

void XmlVtkCells::Check(const XmlElement & cells, std::uint64_t count, const std::string & where)
{
  // Offsets: where each cell ends in the connectivity, growing (polydata cells have the points VTK
  // builds their kind from; grid cells may be empty, their types say how many they hold).
  const std::int64_t fewest = m_PolyData ? FewestPolyDataCellPoints(cells.name) : 0;
  XmlArrayValues offsets = IdArray(cells, "offsets", where);
  offsets.Expect(count);
  std::int64_t offset = 0;
  std::int64_t previous = 0;
  double real = 0;
  for (std::uint64_t cell = 0; offsets.Next(offset, real); ++cell)
  {
    // With `fewest` at 0, offsets 4, 4 describe an empty second cell and pass, while 4, 3 are
    // refused. As `previous` starts at 0, this also keeps out negative offsets, which the cast to
    // unsigned below depends on.
    if (offset < previous + fewest)
    {
      throw MeshFileDamage(offsets.Where() + ": cell " + std::to_string(cell) + " ends at " + std::to_string(offset) + ", " +
                           std::to_string(offset - previous) + " points after the cell before it" +
                           (fewest > 0 ? ", where such a cell has " + std::to_string(fewest) + " or more" : ""));
    }
    previous = offset;
  }
  XmlArrayValues ids = IdArray(cells, "connectivity", where);
  // The last offset is the number of ids: offsets 3, 6, 9 call for 9. Without cells it is 0.
  ids.Expect(static_cast<std::uint64_t>(previous));
  std::int64_t id = 0;
  while (ids.Next(id, real))
  {
    // Ids count from 0, so a piece of 8 points takes 0 to 7.
    if (id < 0 || id >= m_Points)
    {
      throw MeshFileDamage(ids.Where() + " names point " + std::to_string(id) + ", but the piece has " +
                           std::to_string(m_Points) + " points");
    }
  }
  if (!m_PolyData)
  {
    CellTypes(cells, count, where);
  }
}

/** The types of a grid's cells against their numbers of points, and the faces of polyhedra. */
void XmlVtkCells::CellTypes(const XmlElement & cells, std::uint64_t count, const std::string & where)
{
  XmlArrayValues types = IdArray(cells, "types", where);
  XmlArrayValues offsets = IdArray(cells, "offsets", where);
  types.Expect(count);
  offsets.Expect(count);
  std::int64_t type = 0;
  std::int64_t offset = 0;
  std::int64_t previous = 0;
  double real = 0;
  bool polyhedra = false;
  for (std::uint64_t cell = 0; types.Next(type, real); ++cell)
  {
    // Runs in step with the types, both expecting `count` values. The result needs no test,
    // because Check has already read this array in full with the same count.
    offsets.Next(offset, real);
    // The difference of neighbouring offsets is the cell's number of points: after offsets 4 and
    // 12, the second cell has 8.
    const std::string problem = CellTypeProblem(type, offset - previous);
    if (!problem.empty())
    {
      throw MeshFileDamage(types.Where() + ": cell " + std::to_string(cell) + " of " + problem);
    }
    polyhedra = polyhedra || type == PolyhedronCellType;
    previous = offset;
  }
  // Face offsets are checked even without polyhedra, since they could give faces to a cell of
  // another type. Polyhedra without the array are refused when Faces asks for it.
  if (polyhedra || NamedArray(m_Document, cells, "faceoffsets"))
  {
    Faces(cells, count, where);
  }
}

/** "faceoffsets": for every cell, -1, or for a polyhedron where its faces end in "faces", which
 *  holds for each polyhedron its number of faces and each face's number of points and ids. */
void XmlVtkCells::Faces(const XmlElement & cells, std::uint64_t count, const std::string & where)
{
  // A first pass over the face offsets alone, because their last end is the number of values
  // "faces" must be asked for.
  XmlArrayValues faceOffsets = IdArray(cells, "faceoffsets", where);
  faceOffsets.Expect(count);
  std::int64_t end = 0;
  std::int64_t offset = 0;
  double real = 0;
  for (std::uint64_t cell = 0; faceOffsets.Next(offset, real); ++cell)
  {
    // As `end` starts at 0, this also refuses negative numbers other than -1.
    if (offset != -1 && offset < end)
    {
      throw MeshFileDamage(faceOffsets.Where() + ": the faces of cell " + std::to_string(cell) + " end at " +
                           std::to_string(offset) + ", before those of the polyhedron before it (" + std::to_string(end) +
                           ")");
    }
    // Cells without faces leave the end where it was: -1, 31, -1, 62 give 31 and then 62.
    end = offset == -1 ? end : offset;
  }
  XmlArrayValues types = IdArray(cells, "types", where);
  XmlArrayValues ends = IdArray(cells, "faceoffsets", where);
  XmlArrayValues faces = IdArray(cells, "faces", where);
  types.Expect(count);
  ends.Expect(count);
  faces.Expect(static_cast<std::uint64_t>(end));
  std::int64_t type = 0;
  // Declared outside the loop because each polyhedron's faces begin where those of the one before
  // ended. With face offsets -1, 31, -1, 62, cell 1 takes values 0 to 30 and cell 3 takes 31 to
  // 61.
  std::int64_t start = 0;
  for (std::uint64_t cell = 0; types.Next(type, real); ++cell)
  {
    ends.Next(offset, real);
    // Type and offset must agree both ways: a polyhedron needs an end, and any other cell needs
    // -1.
    if ((type == PolyhedronCellType) != (offset != -1))
    {
      throw MeshFileDamage(ends.Where() + ": cell " + std::to_string(cell) + " of type " + std::to_string(type) +
                           (offset == -1 ? " has no faces" : " has faces, which only polyhedra have"));
    }
    if (offset == -1)
    {
      continue;
    }
    // A new stream for each polyhedron, so that nothing carries over from the cell before.
    FaceStream stream(m_Points);
    std::int64_t value = 0;
    for (; start < offset; ++start)
    {
      // The result needs no test: `offset` is at most `end`, the count that "faces" was told to
      // expect.
      faces.Next(value, real);
      const std::string problem = stream.Take(value);
      if (!problem.empty())
      {
        throw MeshFileDamage(faces.Where() + ": cell " + std::to_string(cell) + ": " + problem);
      }
    }
    // Asked once the cell's values are used up. A polyhedron whose end equals the one before gives
    // the stream no values, so its verdict rests on this call alone.
    const std::string problem = stream.End();
    if (!problem.empty())
    {
      throw MeshFileDamage(faces.Where() + ": cell " + std::to_string(cell) + ": " + problem);
    }
  }
}

} // namespace tarvic::meshfile
