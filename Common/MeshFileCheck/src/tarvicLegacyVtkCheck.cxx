/*
 * Checks a legacy VTK file of polydata or of an unstructured grid in one pass from its first line.
 * The header settles the version, the encoding and the array reader that later sections rely on;
 * then each section is read by its keyword, with POINTS before any cells because point ids are
 * compared with the number of points. POINT_DATA or CELL_DATA close the pass and must match the
 * counts gathered so far. The cells of a grid get their full check only afterwards, from noted
 * places in the file, since their types stand in a section of their own. Damage is reported by
 * throwing MeshFileDamage.
 */
#include "tarvicLegacyVtkCheck.h"

#include "tarvicDecimalNumbers.h"
#include "tarvicFileCursor.h"
#include "tarvicLegacyVtkArrays.h"
#include "tarvicLegacyVtkGridCells.h"
#include "tarvicLegacyVtkValues.h"
#include "tarvicMeshFileDamage.h"
#include "tarvicTextScanner.h"
#include "tarvicVtkCellTypes.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace tarvic::meshfile
{
namespace
{

/** VTK's legacy reader reads header lines into 256 characters. */
constexpr std::size_t LongestHeaderLine = 255;

// Holds what one pass over one file has learned so far. Later sections are checked against it, so
// an object serves for a single Check.
class LegacyVtkWalk
{
public:
  LegacyVtkWalk(FileCursor & file, LegacyDataSet expected)
    : m_File(file)
    , m_Text(file, 1, 255, LongestHeaderLine)
    , m_Expected(expected)
  {
  }

  // Header must run first: it creates m_Arrays, which the sections use without a test, and sets
  // the version that decides how cells are laid out.
  void Check()
  {
    Header();
    while (!m_Text.AtEnd())
    {
      const std::string word = m_Text.Word();
      const std::string keyword = LowerCase(word);
      if (keyword == "point_data" || keyword == "cell_data")
      {
        // Attributes reads on to the end of the file, so sections of the data set cannot follow
        // point or cell data.
        Attributes(keyword);
        break;
      }
      if (!DataSetSection(keyword))
      {
        throw MeshFileDamage(m_Text.Where() + ": " + QuotedWord(word) + " is no section of a legacy VTK " + DataSetName());
      }
    }
    // m_Points starts at -1, so a file with "POINTS 0" passes and only one without the section
    // fails.
    if (m_Points < 0)
    {
      throw MeshFileDamage("it has no POINTS section");
    }
    if (m_Expected == LegacyDataSet::UnstructuredGrid && m_HasGridCells)
    {
      // CELLS of 0 cells may do without CELL_TYPES. A grid with no CELLS at all skips these
      // checks.
      if (!m_HasGridCellTypes && m_GridCells.cells > 0)
      {
        throw MeshFileDamage("its CELLS have no CELL_TYPES");
      }
      if (m_HasGridCellTypes)
      {
        // Rows or offsets, ids and types lie in different parts of the file. This check gets the
        // path and the noted sections rather than the cursor, which has already passed them.
        CheckLegacyGridCells(m_File.Path(), m_Binary, m_GridCells, m_Points);
      }
    }
  }

private:
  // The name is both what the DATASET line must say and what messages print.
  const char * DataSetName() const { return m_Expected == LegacyDataSet::PolyData ? "POLYDATA" : "UNSTRUCTURED_GRID"; }

  void Header()
  {
    const std::string version = m_Text.RestOfLine();
    const std::string start = "# vtk DataFile Version ";
    // The search starts behind the fixed text. On a line shorter than that, find gives npos, and
    // the condition below then stops before any substr. For "# vtk DataFile Version 3.0" the dot
    // splits off 3 and 0.
    const std::size_t dot = version.find('.', start.size());
    std::int64_t major = 0;
    std::int64_t minor = 0;
    if (version.compare(0, start.size(), start) != 0 || dot == std::string::npos ||
        !ParseDecimalInteger(version.substr(start.size(), dot - start.size()), major) ||
        !ParseDecimalInteger(version.substr(dot + 1), minor))
    {
      throw MeshFileDamage(
        "it does not begin with the line \"# vtk DataFile Version <major>.<minor>\" of a legacy VTK file");
    }
    // VTK's reader reads the versions up to its own, 5.1.
    if (major < 1 || minor < 0 || major > 5 || (major == 5 && minor > 1))
    {
      // So 4.2 and 5.1 are read, while 0.9, 5.2 and 6.0 end here.
      throw MeshFileDamage("line 1: version " + std::to_string(major) + "." + std::to_string(minor) +
                           " of the legacy VTK format, which VTK's reader (up to 5.1) does not read");
    }
    // Only the major number is kept, as it alone decides the layout of cells: rows below 5,
    // offsets and connectivity from 5 on.
    m_Version = major;
    m_Text.RestOfLine(); // the title
    const std::string encoding = LowerCase(m_Text.Word());
    if (encoding != "ascii" && encoding != "binary")
    {
      throw MeshFileDamage(m_Text.Where() + ": the file's encoding is " + QuotedWord(encoding) + ", not ASCII or BINARY");
    }
    m_Binary = encoding == "binary";
    // The array reader takes the encoding when it is made, so it cannot be created before this
    // word has been read.
    m_Arrays = std::make_unique<LegacyVtkArrays>(m_Text, m_Binary);
    const std::string dataSet = m_Text.Word();
    const std::string type = m_Text.Word();
    if (LowerCase(dataSet) != "dataset" || LowerCase(type) != LowerCase(DataSetName()))
    {
      throw MeshFileDamage(m_Text.Where() + ": the file holds " + QuotedWord(dataSet + " " + type) + ", not DATASET " +
                           DataSetName());
    }
  }

  // Reads the section whose keyword has just been taken. False means that the keyword does not
  // belong to the expected data set, such as "cells" in polydata, and Check turns that into an
  // error.
  bool DataSetSection(const std::string & keyword)
  {
    // A later section would take the place of an earlier one that other sections were read against.
    if (keyword != "field" && !m_Sections.insert(keyword).second)
    {
      throw MeshFileDamage(m_Text.Where() + ": a second " + UpperCase(keyword) + " section");
    }
    if (keyword == "field")
    {
      // Field data outside point and cell data belong to no points or cells, so -1 lets each array
      // have its own number of tuples. FIELD is also the one section that may be repeated.
      m_Arrays->Field(-1);
    }
    else if (keyword == "points")
    {
      Points();
    }
    else if (m_Expected == LegacyDataSet::PolyData &&
             (keyword == "vertices" || keyword == "lines" || keyword == "polygons" || keyword == "triangle_strips"))
    {
      PolyDataCells(keyword);
    }
    else if (m_Expected == LegacyDataSet::UnstructuredGrid && keyword == "cells")
    {
      GridCells();
    }
    else if (m_Expected == LegacyDataSet::UnstructuredGrid && keyword == "cell_types")
    {
      GridCellTypes();
    }
    else
    {
      return false;
    }
    return true;
  }

  // ---- words of section headers ----

  std::uint64_t Count(const char * what) { return ReadLegacyCount(m_Text, what); }
  LegacyValueType Type() { return ReadLegacyType(m_Text); }
  void EndOfHeaderLine(const LegacyValueType & type, std::uint64_t count)
  {
    EndLegacyHeaderLine(m_Text, m_Binary, type, count);
  }

  // Takes the next word, which must be `keyword` in upper or lower case.
  void Expect(const char * keyword)
  {
    const std::string word = m_Text.Word();
    if (LowerCase(word) != LowerCase(keyword))
    {
      throw MeshFileDamage(m_Text.Where() + ": " + QuotedWord(word) + " where the file has " + keyword);
    }
  }

  // Notes where the values of a section begin. Call it after the header line has been ended and
  // before a stream takes values, or the position will point past the first of them.
  LegacySection Here(const LegacyValueType & type, std::uint64_t count) const
  {
    LegacySection section;
    section.position = m_File.Position();
    section.line = m_Text.Line();
    section.type = type;
    section.count = count;
    return section;
  }

  // ---- points and cells ----

  void Points()
  {
    const std::uint64_t count = Count("of points");
    const LegacyValueType type = Type();
    if (type.kind != LegacyValueType::Integer && type.kind != LegacyValueType::Real)
    {
      throw MeshFileDamage(m_Text.Where() + ": POINTS that are not numbers");
    }
    EndOfHeaderLine(type, count);
    // Three values to a point, so "POINTS 4 float" needs 12.
    LegacyValueStream values(m_Text, m_Binary, type, TimesOrMost(3, count), "its POINTS", "point", 3);
    std::int64_t integer = 0;
    double real = 0;
    double point[3] = { 0, 0, 0 };
    for (std::uint64_t k = 0; values.Next(integer, real); ++k)
    {
      if (!std::isfinite(real))
      {
        throw MeshFileDamage(values.Where() + ": point " + std::to_string(k / 3) +
                             " has a coordinate that is not a finite number");
      }
      // k / 3 is the point and k % 3 the axis: value 7 is the y of point 2. The distance is tested
      // at the third coordinate, when the point is complete.
      point[k % 3] = real;
      const std::string far = k % 3 == 2 ? PointBeyondReach(point[0], point[1], point[2]) : std::string();
      if (!far.empty())
      {
        throw MeshFileDamage(values.Where() + ": point " + std::to_string(k / 3) + " at " + far);
      }
    }
    // Set once all coordinates have been read. From here on cell sections are accepted and their
    // ids can be compared.
    m_Points = static_cast<std::int64_t>(count);
    m_Arrays->Metadata(3);
  }

  // Ids are compared with m_Points, which is -1 until POINTS have been read.
  void RequirePoints(const std::string & section)
  {
    if (m_Points < 0)
    {
      throw MeshFileDamage(m_Text.Where() + ": its " + section + " come before its POINTS");
    }
  }

  void PolyDataCells(const std::string & keyword)
  {
    const std::string section = UpperCase(keyword);
    RequirePoints(section);
    std::uint64_t cells = 0;
    // Before version 5 the header gives the cells and all values, counts included: "POLYGONS 2 8"
    // holds two triangles, each a 3 followed by three ids.
    if (m_Version < 5)
    {
      cells = Count("of cells");
      const std::uint64_t size = Count("of values");
      LegacyValueType type;
      // This layout names no type in its header; the values are ints.
      LegacyValueTypeOf("int", type);
      EndOfHeaderLine(type, size);
      LegacyValueStream values(m_Text, m_Binary, type, size, "its " + section);
      CellRows(values, section, cells, FewestPolyDataCellPoints(keyword));
    }
    else
    {
      cells = OffsetsAndConnectivity(section, FewestPolyDataCellPoints(keyword)).cells;
    }
    // Kept for CellCount, which CELL_DATA is compared with.
    m_PolyDataCells[keyword] = cells;
  }

  void GridCells()
  {
    RequirePoints("CELLS");
    m_HasGridCells = true;
    if (m_Version < 5)
    {
      m_GridCells.cells = Count("of cells");
      const std::uint64_t size = Count("of values");
      LegacyValueType type;
      LegacyValueTypeOf("int", type);
      EndOfHeaderLine(type, size);
      // Must precede the stream, which moves the cursor through the values.
      m_GridCells.rows = Here(type, size);
      LegacyValueStream values(m_Text, m_Binary, type, size, "its CELLS");
      // With 0 as the fewest points, only the shape of the rows is checked here.
      CellRows(values, "CELLS", m_GridCells.cells, 0);
    }
    else
    {
      m_GridCells = OffsetsAndConnectivity("CELLS", 0);
    }
  }

  /** Rows of a point count and as many values, `cells` of them filling the section. Polydata rows
   *  (`fewest` above 0) hold `fewest` point ids or more; those of grids (0) are checked with their
   *  types. */
  void CellRows(LegacyValueStream & values, const std::string & section, std::uint64_t cells, std::int64_t fewest)
  {
    const bool polyData = fewest > 0;
    std::int64_t integer = 0;
    double real = 0;
    // Counts the values not yet taken, and so bounds each row. For "POLYGONS 2 8" it goes from 8
    // to 7 at the first count, to 4 after its ids, to 3 at the second count and to 0 at the end.
    std::uint64_t left = values.Count();
    for (std::uint64_t cell = 0; cell < cells; ++cell)
    {
      if (!values.Next(integer, real))
      {
        throw MeshFileDamage(values.Where() + ": its " + section + " hold " + std::to_string(cell) + " of the " +
                             std::to_string(cells) + " cells they announce");
      }
      --left;
      // `fewest` is never negative here, so a negative count is caught by the first test and never
      // reaches the cast, which would make it huge.
      if (integer < fewest || static_cast<std::uint64_t>(integer) > left)
      {
        throw MeshFileDamage(values.Where() + ": cell " + std::to_string(cell) + " of its " + section + " counts " +
                             std::to_string(integer) + " points, where " +
                             (integer < fewest ? "such a cell has " + std::to_string(fewest) + " or more"
                                               : std::to_string(left) + " values are left of the section"));
      }
      // Next writes the ids into `integer` too, so the count needs a variable of its own.
      const std::int64_t count = integer;
      for (std::int64_t k = 0; k < count; ++k)
      {
        // The result can be ignored because the row was found to fit into the values left.
        values.Next(integer, real);
        --left;
        if (polyData && (integer < 0 || integer >= m_Points))
        {
          throw MeshFileDamage(values.Where() + ": cell " + std::to_string(cell) + " of its " + section + " names point " +
                               std::to_string(integer) + ", but the file has " + std::to_string(m_Points) + " points");
        }
      }
    }
    // Every row fitted, but the section announced more values than its cells use, so the next
    // keyword would be sought among numbers.
    if (left > 0)
    {
      throw MeshFileDamage(values.Where() + ": the " + std::to_string(cells) + " cells of its " + section + " end " +
                           std::to_string(left) + " values before the section does");
    }
  }

  /** From version 5: "OFFSETS <type>" with one offset more than the cells, from 0 up to the
   *  connectivity's size, and "CONNECTIVITY <type>" with that many values: for polydata (`fewest`
   *  above 0) cells of `fewest` points or more, whose ids are checked here. */
  LegacyGridCells OffsetsAndConnectivity(const std::string & section, std::int64_t fewest)
  {
    const bool polyData = fewest > 0;
    LegacyGridCells cells;
    // Marks the cells as stored by offsets and connectivity rather than by rows.
    cells.offsetLayout = true;
    const std::uint64_t offsetCount = Count("of offsets");
    const std::uint64_t size = Count("of connectivity values");
    // Must come before the subtraction below: 0 - 1 would wrap to 2^64 - 1 cells.
    if (offsetCount == 0)
    {
      throw MeshFileDamage(m_Text.Where() + ": its " + section +
                           " announce no offsets; cells have one more than they count");
    }
    cells.cells = offsetCount - 1;
    Expect("OFFSETS");
    cells.offsets = IdSection(offsetCount);
    {
      LegacyValueStream offsets(m_Text, m_Binary, cells.offsets.type, offsetCount, "its " + section + " OFFSETS");
      std::int64_t previous = 0;
      std::int64_t offset = 0;
      double real = 0;
      for (std::uint64_t k = 0; offsets.Next(offset, real); ++k)
      {
        // Each offset must leave room for the fewest points of a cell. With `fewest` 3 and 7
        // connectivity values, 0 3 7 is accepted, and 0 2 7 fails at offset 1, where at least 3 is
        // needed. For grids `fewest` is 0, so equal neighbours pass as empty cells. As `least` is
        // not negative, no negative offset gets as far as the cast.
        const std::int64_t least = k == 0 ? 0 : previous + fewest;
        if ((k == 0 && offset != 0) || offset < least || static_cast<std::uint64_t>(offset) > size)
        {
          throw MeshFileDamage(
            offsets.Where() + ": offset " + std::to_string(k) + " of its " + section + " is " + std::to_string(offset) +
            (k == 0 ? ", not 0" : ", where offsets grow from " + std::to_string(least) + " up to " + std::to_string(size)));
        }
        previous = offset;
      }
      // `previous` now holds the last offset, which must equal the size, or some ids would belong
      // to no cell.
      if (static_cast<std::uint64_t>(previous) != size)
      {
        throw MeshFileDamage(offsets.Where() + ": the last offset of its " + section + " is " + std::to_string(previous) +
                             ", not the " + std::to_string(size) + " connectivity values they announce");
      }
    }
    // Offsets and connectivity are arrays of their own, each of which may carry METADATA. They
    // have to be consumed before the next keyword is expected.
    m_Arrays->Metadata(1);
    Expect("CONNECTIVITY");
    cells.connectivity = IdSection(size);
    LegacyValueStream ids(m_Text, m_Binary, cells.connectivity.type, size, "its " + section + " CONNECTIVITY");
    std::int64_t id = 0;
    double real = 0;
    while (ids.Next(id, real))
    {
      // Ids of a grid are only read through here, which still shows that all of them are present.
      if (polyData && (id < 0 || id >= m_Points))
      {
        throw MeshFileDamage(ids.Where() + ": its " + section + " name point " + std::to_string(id) + ", but the file has " +
                             std::to_string(m_Points) + " points");
      }
    }
    m_Arrays->Metadata(1);
    return cells;
  }

  /** The type word of OFFSETS or CONNECTIVITY (an integer type) and where the values begin. */
  LegacySection IdSection(std::uint64_t count)
  {
    const LegacyValueType type = Type();
    if (type.kind != LegacyValueType::Integer)
    {
      throw MeshFileDamage(m_Text.Where() + ": cell offsets and point ids of a type other than integers");
    }
    EndOfHeaderLine(type, count);
    return Here(type, count);
  }

  void GridCellTypes()
  {
    const std::uint64_t count = Count("of cell types");
    // CELL_TYPES before CELLS are refused as well, since there is no count yet to compare with.
    if (!m_HasGridCells || count != m_GridCells.cells)
    {
      throw MeshFileDamage(m_Text.Where() + ": CELL_TYPES for " + std::to_string(count) + " cells, where its CELLS hold " +
                           std::to_string(m_HasGridCells ? m_GridCells.cells : 0));
    }
    LegacyValueType type;
    LegacyValueTypeOf("int", type);
    EndOfHeaderLine(type, count);
    // The place is noted before the values are skipped, so that the final check can return to the
    // types.
    m_GridCells.types = Here(type, count);
    m_HasGridCellTypes = true;
    SkipLegacyValues(m_Text, m_Binary, type, count, "its CELL_TYPES");
  }

  // The number of tuples CELL_DATA must have. For polydata it is the sum over all kinds of cells:
  // 10 vertices and 20 polygons make 30.
  std::uint64_t CellCount() const
  {
    if (m_Expected == LegacyDataSet::UnstructuredGrid)
    {
      return m_GridCells.cells;
    }
    std::uint64_t cells = 0;
    for (const auto & section : m_PolyDataCells)
    {
      cells += section.second;
    }
    return cells;
  }

  // ---- point and cell data ----

  void Attributes(std::string keyword)
  {
    // Each round handles one POINT_DATA or CELL_DATA. DataArrays has already taken the keyword of
    // the next one when it returns it, so the loop goes straight on to its count.
    while (true)
    {
      const bool points = keyword == "point_data";
      const std::uint64_t tuples = Count("of tuples");
      const std::uint64_t expected = points ? static_cast<std::uint64_t>(m_Points) : CellCount();
      if (tuples != expected)
      {
        throw MeshFileDamage(m_Text.Where() + ": " + UpperCase(keyword) + " for " + std::to_string(tuples) + " " +
                             (points ? "points" : "cells") + ", where the file has " + std::to_string(expected));
      }
      keyword = m_Arrays->DataArrays(tuples);
      if (keyword.empty())
      {
        return;
      }
    }
  }

  FileCursor & m_File;
  TextScanner m_Text;
  LegacyDataSet m_Expected;
  std::int64_t m_Version = 0;
  bool m_Binary = false;
  // Refers to m_Text, so it is declared after it and destroyed before it.
  std::unique_ptr<LegacyVtkArrays> m_Arrays;
  // -1 stands for "no POINTS yet", which differs from a section of 0 points.
  std::int64_t m_Points = -1;
  std::map<std::string, std::uint64_t> m_PolyDataCells;
  // Lower-case keywords of the sections met so far, FIELD excepted, by which a second one is
  // recognised.
  std::set<std::string> m_Sections;
  bool m_HasGridCells = false;
  bool m_HasGridCellTypes = false;
  LegacyGridCells m_GridCells;
};

} // namespace

// Returning normally is the sign that the file passed; any damage leaves as an exception. The
// cursor is left wherever the walk stopped.
void CheckLegacyVtkFile(FileCursor & file, LegacyDataSet expected)
{
  LegacyVtkWalk(file, expected).Check();
}

} // namespace tarvic::meshfile
