#ifndef tarvicLegacyVtkCheck_h
#define tarvicLegacyVtkCheck_h

namespace tarvic::meshfile
{

class FileCursor;

/** The dataset a legacy VTK file must hold. */
enum class LegacyDataSet
{
  PolyData,
  UnstructuredGrid
};

/** Walks a legacy VTK file (text or binary, versions before 5 and from 5 on) section by section
 *  as VTK's reader reads it, checking every count against the bytes the file still holds before it
 *  is used; throws MeshFileDamage with the place (line or byte) and the problem:
 *  - the header lines and the dataset `expected`;
 *  - POINTS: every coordinate finite;
 *  - cells (VERTICES, LINES, POLYGONS, TRIANGLE_STRIPS; CELLS and CELL_TYPES): rows or offsets
 *    that fill their section exactly, every point id within [0, points), cell types VTK knows with
 *    their number of points;
 *  - point and cell data of as many tuples as there are points and cells, field data, lookup
 *    tables and the METADATA after arrays: as many values as announced, of their type. */
void CheckLegacyVtkFile(FileCursor & file, LegacyDataSet expected);

} // namespace tarvic::meshfile

#endif
