#ifndef tarvicLegacyVtkGridCells_h
#define tarvicLegacyVtkGridCells_h

#include "tarvicLegacyVtkValues.h"

#include <cstdint>
#include <string>

namespace tarvic::meshfile
{

/** Where a section's values begin in a legacy VTK file, and their type and count. */
struct LegacySection
{
  std::uint64_t position = 0; ///< the byte of the first value (binary) or the section's text
  std::uint64_t line = 1;     ///< the line there
  LegacyValueType type;
  std::uint64_t count = 0;
};

/** The cells of a legacy VTK unstructured grid as its sections hold them: before version 5 one
 *  CELLS section of rows (a point count, then the cell's values); from version 5 its OFFSETS and
 *  CONNECTIVITY; and its CELL_TYPES. Their layout has been checked as the file was walked. */
struct LegacyGridCells
{
  bool offsetLayout = false;
  std::uint64_t cells = 0;
  LegacySection rows;         ///< before version 5
  LegacySection offsets;      ///< from version 5
  LegacySection connectivity; ///< from version 5
  LegacySection types;
};

/** Reads the cells and their types side by side: every type one VTK knows, with a number of
 *  points it takes, every point id within [0, points), and every polyhedron's face stream whole.
 *  Throws MeshFileDamage with the cell, the place and the problem. */
void CheckLegacyGridCells(const std::string & path, bool binary, const LegacyGridCells & cells, std::int64_t points);

} // namespace tarvic::meshfile

#endif
