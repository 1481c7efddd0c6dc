/*
 * Reads the types, sizes and point ids of a grid's cells in step, by walking several sections of
 * one file at once. Each section gets a SectionValues with its own file cursor, so reading one
 * never moves another, and CheckLegacyGridCells draws from them cell by cell in file order. The
 * places, types and counts in LegacyGridCells must have been filled in by an earlier walk of the
 * file.
 */
#include "tarvicLegacyVtkGridCells.h"

#include "tarvicFileCursor.h"
#include "tarvicMeshFileDamage.h"
#include "tarvicTextScanner.h"
#include "tarvicVtkCellTypes.h"

#include <memory>

namespace tarvic::meshfile
{
namespace
{

/** A stream of a section's values on a cursor of its own. */
class SectionValues
{
public:
  SectionValues(const std::string & path, bool binary, const LegacySection & section, const std::string & name)
    : m_File(path)
  {
    m_File.Seek(section.position);
    m_Text = std::make_unique<TextScanner>(m_File, section.line);
    m_Values = std::make_unique<LegacyValueStream>(*m_Text, binary, section.type, section.count, name);
  }

  std::int64_t Next()
  {
    std::int64_t integer = 0;
    double real = 0;
    if (!m_Values->Next(integer, real))
    {
      throw MeshFileDamage(m_Values->Where() + ": a section ends before the cells it describes");
    }
    return integer;
  }

  std::string Where() const { return m_Values->Where(); }

private:
  // Declared in order of dependence, because members are destroyed in reverse: the stream keeps a
  // reference to the scanner, and the scanner works on the cursor.
  FileCursor m_File;
  std::unique_ptr<TextScanner> m_Text;
  std::unique_ptr<LegacyValueStream> m_Values;
};

} // namespace

void CheckLegacyGridCells(const std::string & path, bool binary, const LegacyGridCells & cells, std::int64_t points)
{
  SectionValues types(path, binary, cells.types, "its CELL_TYPES");
  const LegacySection & values = cells.offsetLayout ? cells.connectivity : cells.rows;
  SectionValues ids(path, binary, values, cells.offsetLayout ? "its CELLS CONNECTIVITY" : "its CELLS");
  std::unique_ptr<SectionValues> offsets;
  std::int64_t offset = 0;
  if (cells.offsetLayout)
  {
    offsets = std::make_unique<SectionValues>(path, binary, cells.offsets, "its CELLS OFFSETS");
    // The loop needs one offset more than there are cells, so the first is taken ahead: offsets 0,
    // 4, 12 make two cells, of 4 and 8 values.
    offset = offsets->Next();
  }
  for (std::uint64_t cell = 0; cell < cells.cells; ++cell)
  {
    const std::int64_t type = types.Next();
    const std::string where = "cell " + std::to_string(cell) + " (" + types.Where() + " of its CELL_TYPES)";
    std::int64_t count = 0;
    if (offsets)
    {
      const std::int64_t next = offsets->Next();
      count = next - offset;
      offset = next;
    }
    else
    {
      count = ids.Next();
    }
    // For a polyhedron `count` is the length of its face stream and not a number of points, so it
    // is not put to CellTypeProblem.
    if (type == PolyhedronCellType)
    {
      // The cell's values are its face stream.
      FaceStream faces(points);
      for (std::int64_t k = 0; k < count; ++k)
      {
        const std::string problem = faces.Take(ids.Next());
        if (!problem.empty())
        {
          throw MeshFileDamage(ids.Where() + ": " + where + ": " + problem);
        }
      }
      // A stream whose values were each accepted may still stop in the middle of a face, which
      // shows only after the last one.
      const std::string problem = faces.End();
      if (!problem.empty())
      {
        throw MeshFileDamage(ids.Where() + ": " + where + ": " + problem);
      }
      continue;
    }
    const std::string problem = CellTypeProblem(type, count);
    if (!problem.empty())
    {
      throw MeshFileDamage(where + ": " + problem);
    }
    for (std::int64_t k = 0; k < count; ++k)
    {
      const std::int64_t id = ids.Next();
      if (id < 0 || id >= points)
      {
        throw MeshFileDamage(ids.Where() + ": " + where + " names point " + std::to_string(id) + ", but the file has " +
                             std::to_string(points) + " points");
      }
    }
  }
}

} // namespace tarvic::meshfile
