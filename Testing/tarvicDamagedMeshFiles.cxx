/*
 * Writes whole mesh files, then breaks chosen bytes or words of them, so that a mesh check can be
 * tested against known damage. The functions for the formats take a file's contents as a string,
 * edit it by keyword or byte offset, and hand it to a CaseWriter, which saves it and records the
 * name, path and expected reason. Damage that is hard to edit into the bytes, such as in
 * compressed data, goes into the mesh before it is written. The counts and offsets spelled out
 * below rest on the fixtures' exact size and number type, so a change of fixture means changing
 * them too.
 */
#include "tarvicDamagedMeshFiles.h"

#include "tarvicGridFixture.h"
#include "tarvicMeshFixture.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkIdList.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLWriter.h>
#include <vtkUnstructuredGrid.h>
#include <vtkUnstructuredGridWriter.h>
#include <vtkXMLPolyDataWriter.h>
#include <vtkXMLUnstructuredGridWriter.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tarvic::testing
{
namespace
{

// Binary mode keeps line ends and byte values as they are, which the offsets computed on the
// result need. A file that cannot be opened gives an empty string, on which the searches of
// Replaced and ValuesOf then throw.
std::string ReadBytes(const fs::path & path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates what was there, so a case left by an earlier run is replaced as a whole. Binary mode
// stops '\n' bytes within binary values from being expanded on Windows.
void WriteBytes(const fs::path & path, const std::string & bytes)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/** `text` with the first `from` after `after` (from the start when empty) replaced by `to`. */
std::string Replaced(std::string text, const std::string & after, const std::string & from, const std::string & to)
{
  // The search for `from` starts behind the end of `after`, so a keyword can steer the edit past
  // equal text in earlier sections: "3 0 12 14" might also turn up among the coordinates before
  // POLYGONS.
  const std::size_t start = after.empty() ? 0 : text.find(after);
  const std::size_t at = start == std::string::npos ? std::string::npos : text.find(from, start + after.size());
  if (at == std::string::npos)
  {
    // Throwing here keeps a case from being written undamaged when a writer's layout changes; the
    // test would otherwise blame the check for accepting a whole file.
    throw std::logic_error("the fixture holds no \"" + from + "\" after \"" + after + "\"");
  }
  return text.replace(at, from.size(), to);
}

/** The byte after the line that `keyword` begins (where binary values of a legacy section begin). */
std::size_t ValuesOf(const std::string & bytes, const std::string & keyword)
{
  // The first occurrence counts, wherever it stands, so the keyword must not appear earlier in the
  // file, for instance in the title line.
  const std::size_t at = bytes.find(keyword);
  if (at == std::string::npos)
  {
    throw std::logic_error("the fixture holds no " + keyword);
  }
  return bytes.find('\n', at) + 1;
}

/** The first three words after the line that `keyword` begins: the first point of a text section. */
std::string FirstPointText(const std::string & text, const std::string & keyword)
{
  // 400 bytes are ample for three numbers and spare copying the rest of the file. The words are
  // joined again with single spaces, so the result can serve as the `from` of Replaced as long as
  // the file separates its coordinates in that way.
  std::istringstream words(text.substr(ValuesOf(text, keyword), 400));
  std::string x, y, z;
  words >> x >> y >> z;
  return x + " " + y + " " + z;
}

// Legacy VTK files hold binary values with the highest byte first. The shift runs from 56 down to
// 0, so 1.0, whose bits are 0x3ff0000000000000, gives 3f f0 and six zero bytes on a machine of
// either byte order.
std::string BigEndianDouble(double value)
{
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  std::string bytes(8, '\0');
  for (int k = 0; k < 8; ++k)
  {
    bytes[static_cast<std::size_t>(k)] = static_cast<char>(bits >> (56 - 8 * k));
  }
  return bytes;
}

// The cast to unsigned keeps the two's complement bits, so -5 becomes 0xfffffffb and is written ff
// ff ff fb.
std::string BigEndian32(std::int32_t value)
{
  const auto bits = static_cast<std::uint32_t>(value);
  const char bytes[4] = { static_cast<char>(bits >> 24), static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                          static_cast<char>(bits) };
  return std::string(bytes, 4);
}

std::string LittleEndianFloat(float value)
{
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4); // the machine's order, little endian as the format is
  return bytes;
}

// Used for the triangle count of a binary STL: 1080 is 0x438 and becomes 38 04 00 00.
std::string LittleEndian32(std::uint32_t value)
{
  const char bytes[4] = { static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                          static_cast<char>(value >> 24) };
  return std::string(bytes, 4);
}

// Version 42 writes a cell as its point count followed by its ids, in one row; version 51 writes
// separate OFFSETS and CONNECTIVITY arrays. The edits of the two layouts differ, so callers of the
// newer one pass 51 explicitly.
template <typename TWriter, typename TData>
void WriteLegacy(TData * data, const fs::path & path, bool binary, int version = 42)
{
  auto writer = vtkSmartPointer<TWriter>::New();
  writer->SetInputData(data);
  writer->SetFileName(path.string().c_str());
  writer->SetFileVersion(version);
  binary ? writer->SetFileTypeToBinary() : writer->SetFileTypeToASCII();
  // VTK's writers report a failure by returning 0 rather than by an exception, so it is turned
  // into one here.
  if (!writer->Write())
  {
    throw std::runtime_error("cannot write " + path.string());
  }
}

/** Data modes of VTK's XML writers. */
enum class XmlMode
{
  Ascii,
  InlineBinary,
  AppendedCompressed ///< what the workbench writes: appended raw data, zlib blocks
};

template <typename TWriter, typename TData>
void WriteXml(TData * data, const fs::path & path, XmlMode mode)
{
  auto writer = vtkSmartPointer<TWriter>::New();
  writer->SetInputData(data);
  writer->SetFileName(path.string().c_str());
  switch (mode)
  {
    case XmlMode::Ascii:
      writer->SetDataModeToAscii();
      break;
    case XmlMode::InlineBinary:
      writer->SetDataModeToBinary();
      // Without a compressor the inline text is the base64 form of the plain values, with no zlib
      // blocks between, so a bad character is met by the base64 decoding itself.
      writer->SetCompressor(nullptr);
      break;
    case XmlMode::AppendedCompressed:
      writer->SetDataModeToAppended();
      // Turns off base64 for the appended section, which leaves raw bytes after its start tag.
      writer->EncodeAppendedDataOff();
      break;
  }
  if (!writer->Write())
  {
    throw std::runtime_error("cannot write " + path.string());
  }
}

/** The point ids of the first cell of `surface`, as text. */
std::vector<std::string> FirstCell(vtkPolyData * surface)
{
  // Needs a surface with at least one polygon. The ids are returned as text because callers paste
  // them into search strings for the first cell's row.
  auto ids = vtkSmartPointer<vtkIdList>::New();
  surface->GetPolys()->GetCellAtId(0, ids);
  std::vector<std::string> text;
  for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k)
  {
    text.push_back(std::to_string(ids->GetId(k)));
  }
  return text;
}

/** A copy of `surface` whose first cell's second corner names point `id`. */
vtkSmartPointer<vtkPolyData> NamingPoint(vtkPolyData * surface, vtkIdType id)
{
  // The deep copy leaves the caller's surface unchanged. The polygons are then rebuilt one by one
  // with the altered id, which is not compared with the number of points, so ids such as 999 or -5
  // reach the writer.
  auto copy = vtkSmartPointer<vtkPolyData>::New();
  copy->DeepCopy(surface);
  auto cells = vtkSmartPointer<vtkCellArray>::New();
  auto ids = vtkSmartPointer<vtkIdList>::New();
  for (vtkIdType c = 0; c < surface->GetNumberOfPolys(); ++c)
  {
    surface->GetPolys()->GetCellAtId(c, ids);
    if (c == 0)
    {
      // Index 1 is the second corner; the list is refilled for the next cell, so the change stays
      // in cell 0.
      ids->SetId(1, id);
    }
    cells->InsertNextCell(ids);
  }
  copy->SetPolys(cells);
  return copy;
}

/** A copy of `grid` with one more cell of `type` and `ids`. */
vtkSmartPointer<vtkUnstructuredGrid> WithCell(vtkUnstructuredGrid * grid, int type, std::vector<vtkIdType> ids)
{
  auto copy = vtkSmartPointer<vtkUnstructuredGrid>::New();
  copy->DeepCopy(grid);
  copy->GetCellData()->Initialize(); // its cell data would have one tuple too few
  // Neither the type nor the number of ids is checked against the other here, which lets a
  // tetrahedron of three points through to the writers.
  copy->InsertNextCell(type, static_cast<vtkIdType>(ids.size()), ids.data());
  return copy;
}

std::string ObjText(vtkPolyData * surface)
{
  std::ostringstream text;
  // 17 significant digits are enough for a double to be read back unchanged.
  text.precision(17);
  for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i)
  {
    const double * p = surface->GetPoint(i);
    text << "v " << p[0] << " " << p[1] << " " << p[2] << "\n";
  }
  auto ids = vtkSmartPointer<vtkIdList>::New();
  for (vtkIdType c = 0; c < surface->GetNumberOfPolys(); ++c)
  {
    surface->GetPolys()->GetCellAtId(c, ids);
    text << "f";
    for (vtkIdType k = 0; k < ids->GetNumberOfIds(); ++k)
    {
      // VTK counts points from 0 and OBJ from 1.
      text << " " << ids->GetId(k) + 1;
    }
    text << "\n";
  }
  return text.str();
}

std::string TextStl(vtkPolyData * surface)
{
  std::ostringstream text;
  text << "solid fixture\n";
  auto ids = vtkSmartPointer<vtkIdList>::New();
  for (vtkIdType c = 0; c < surface->GetNumberOfPolys(); ++c)
  {
    surface->GetPolys()->GetCellAtId(c, ids);
    text << " facet normal 0 0 1\n  outer loop\n";
    for (vtkIdType k = 0; k < 3; ++k)
    {
      const double * p = surface->GetPoint(ids->GetId(k));
      text << "   vertex " << p[0] << " " << p[1] << " " << p[2] << "\n";
    }
    text << "  endloop\n endfacet\n";
  }
  return text.str() + "endsolid fixture\n";
}

// Collects the table that the public functions return, in the order in which the cases are
// registered. Text and byte edits go through Add, which also writes the file; a file that a VTK
// writer has already put into the folder is registered with Written.
class CaseWriter
{
public:
  explicit CaseWriter(const fs::path & folder)
    : m_Folder(folder)
  {
  }

  /** Writes `bytes` as the case's file. */
  void Add(const std::string & name, const std::string & file, const std::string & bytes, const std::string & reason)
  {
    WriteBytes(m_Folder / file, bytes);
    m_Cases.push_back({ name, m_Folder / file, reason });
  }

  /** The case's file has been written. */
  void Written(const std::string & name, const std::string & file, const std::string & reason)
  {
    m_Cases.push_back({ name, m_Folder / file, reason });
  }

  const fs::path & Folder() const { return m_Folder; }
  // Returns a copy, so the list outlives the writer that gathered it.
  std::vector<DamagedMeshCase> Cases() const { return m_Cases; }

private:
  fs::path m_Folder;
  std::vector<DamagedMeshCase> m_Cases;
};

// The counts in the strings are those of the 42-point, 80-triangle sphere: in version 4.2 a
// triangle takes four values, its count and three ids, so POLYGONS announces 80 * 4 = 320 of them.
void LegacySurfaces(vtkPolyData * sphere, CaseWriter & cases)
{
  const fs::path folder = cases.Folder();
  WriteLegacy<vtkPolyDataWriter>(sphere, folder / "whole-text.vtk", false);
  const std::string text = ReadBytes(folder / "whole-text.vtk");
  const std::vector<std::string> ids = FirstCell(sphere);
  // The first row of POLYGONS as the writer prints it, used as the anchor for the edits of cell 0.
  const std::string first = "3 " + ids[0] + " " + ids[1] + " " + ids[2];
  // Two tokens fail as integers and two as point ids. The ids run from 0 to 41, so 42 is the
  // smallest one past the end and tests the bound itself.
  for (const auto & [token, reason] : std::vector<std::pair<std::string, std::string>>{
         { "nan", "\"nan\" in its POLYGONS is not a decimal integer" },
         { "1e20", "\"1e20\" in its POLYGONS is not a decimal integer" },
         { "-5", "cell 0 of its POLYGONS names point -5, but the file has 42 points" },
         { "42", "cell 0 of its POLYGONS names point 42, but the file has 42 points" } })
  {
    cases.Add("legacy text: a cell naming point " + token, "text-point-" + token + ".vtk",
              Replaced(text, "POLYGONS", first, "3 " + ids[0] + " " + token + " " + ids[2]), reason);
  }
  // The row still holds three ids, so a reader that trusted the count would run far past it, and
  // past the 320 values of the section.
  cases.Add("legacy text: a cell count far beyond its row", "text-count.vtk",
            Replaced(text, "POLYGONS", first, "300000 " + ids[0] + " " + ids[1] + " " + ids[2]),
            "cell 0 of its POLYGONS counts 300000 points");
  // A two-point row has three values in place of four, so the total is lowered from 320 to 319.
  // The section then adds up, and the size of the polygon is all that is wrong.
  cases.Add("legacy text: a polygon of two points", "text-two.vtk",
            Replaced(text, "", "POLYGONS 80 320\n" + first, "POLYGONS 80 319\n2 " + ids[0] + " " + ids[1]),
            "cell 0 of its POLYGONS counts 2 points, where such a cell has 3 or more");
  // The header agrees with itself, as 81 * 4 = 324, so the shortage shows when the values
  // themselves are counted.
  cases.Add("legacy text: more cells announced than held", "text-cells.vtk",
            Replaced(text, "", "POLYGONS 80 320", "POLYGONS 81 324"), "its POLYGONS announce 324 values and only 320");
  // Inserts a word at the start of the first line of coordinates: it is taken as x of point 0, and
  // the numbers after it move along by one place.
  cases.Add("legacy text: a coordinate nan", "text-nan.vtk", Replaced(text, "POINTS 42", "\n", "\nnan "),
            "point 0 has a coordinate that is not a finite number");
  // A point so far that arithmetic on it overflows (a deformity of inf was written of it).
  cases.Add("legacy text: a point at (3e38, -3e38, 1e308)", "text-far.vtk",
            Replaced(text, "POINTS 42", FirstPointText(text, "POINTS 42"), "3e38 -3e38 1e308"),
            "point 0 at (3e+38, -3e+38, 1e+308) lies beyond 1e+09 mm of the origin");
  // The section that follows stops the count: a reader that allocates or reads by the announced
  // number would run into the words of that section.
  cases.Add("legacy text: more points announced than held", "text-points.vtk",
            Replaced(text, "", "POINTS 42", "POINTS 4200"), "its POINTS announce 4200 points and only 42 come before");
  cases.Add("legacy text: a second POINTS section after its cells", "text-points-again.vtk",
            text + "POINTS 1 float\n0 0 0\n", "a second POINTS section");
  // 80 rows of at least eight bytes come to 640 bytes or more, so a cut 200 bytes after the
  // keyword falls inside the rows. The reason is just the section's name, as the cut may leave a
  // number or a row incomplete.
  cases.Add("legacy text: cut inside its cells", "text-cut.vtk", text.substr(0, text.find("POLYGONS") + 200),
            "its POLYGONS");

  // In this binary layout a value of the cells is four bytes: cell 0 has its count at bytes 0 to 3
  // after the POLYGONS line and its three ids at 4, 8 and 12.
  WriteLegacy<vtkPolyDataWriter>(sphere, folder / "whole-binary.vtk", true);
  const std::string binary = ReadBytes(folder / "whole-binary.vtk");
  const std::size_t cells = ValuesOf(binary, "POLYGONS");
  // Byte 6 lies inside the first id. That id is below 42, so its first three bytes are 0, and with
  // 07 pushed in it reads 00 00 07 00, which is 1792; the values after it are shifted by a byte as
  // well.
  cases.Add("legacy binary: a byte inserted among its cells", "binary-inserted.vtk",
            binary.substr(0, cells + 6) + '\x07' + binary.substr(cells + 6), "its POLYGONS");
  // The count 3 is stored as 00 00 00 03. Doubling its third byte makes the first value 0 and lets
  // the next one begin with 03.
  cases.Add("legacy binary: a byte repeated among its cells", "binary-repeated.vtk",
            binary.substr(0, cells + 2) + binary[cells + 2] + binary.substr(cells + 2), "its POLYGONS");
  // Bytes 8 to 11 are the second id, replaced by one of equal length so that the rest of the file
  // keeps its place.
  cases.Add("legacy binary: a cell naming point -5", "binary-negative.vtk",
            binary.substr(0, cells + 8) + BigEndian32(-5) + binary.substr(cells + 12),
            "cell 0 of its POLYGONS names point -5, but the file has 42 points");
  // At four bytes a value this announces about 8.6 GB, while the section holds 320 * 4 = 1280
  // bytes. The expected reason shows that the size is to be compared with the file, not allocated
  // first.
  cases.Add("legacy binary: 2^31 - 1 cell values announced", "binary-size.vtk",
            Replaced(binary, "", "POLYGONS 80 320", "POLYGONS 80 2147483647"),
            "it ends inside its POLYGONS: they announce 2147483647 values");
  const std::size_t points = ValuesOf(binary, "POINTS");
  // The points are doubles, 24 bytes each, so 100 bytes end inside the fifth of them.
  cases.Add("legacy binary: cut inside its points", "binary-cut-points.vtk", binary.substr(0, points + 100),
            "it ends inside its POINTS");
  // 100 of the 1280 bytes of cells remain, which ends the file within the seventh row of 16 bytes.
  cases.Add("legacy binary: cut inside its cells", "binary-cut-cells.vtk", binary.substr(0, cells + 100),
            "it ends inside its POLYGONS");
  // Bytes 24 to 31 are x of point 1. The length 8 is passed because the string would otherwise end
  // at the first zero byte of the NaN.
  cases.Add("legacy binary: a NaN coordinate", "binary-nan.vtk",
            binary.substr(0, points + 24) + std::string("\x7f\xf8\0\0\0\0\0\0", 8) + binary.substr(points + 32),
            "point 1 has a coordinate that is not a finite number");

  // Replaces all three coordinates of point 1, bytes 24 to 47. 2e9 is an ordinary finite number,
  // so this tests the distance limit of 1e9 mm and not the test for finite values.
  cases.Add("legacy binary: a point at (2e9, 0, 0)", "binary-far.vtk",
            binary.substr(0, points + 24) + BigEndianDouble(2e9) + BigEndianDouble(0) + BigEndianDouble(0) +
              binary.substr(points + 48),
            "point 1 at (2e+09, 0, 0) lies beyond 1e+09 mm of the origin");

  // In version 5.1 cell k takes the connectivity values from offset k up to offset k + 1, so the
  // offsets must begin at 0 and the ids stand in a list without counts.
  WriteLegacy<vtkPolyDataWriter>(sphere, folder / "whole-text51.vtk", false, 51);
  const std::string text51 = ReadBytes(folder / "whole-text51.vtk");
  cases.Add("legacy text 5.1: offsets that do not begin at 0", "text51-offsets.vtk",
            Replaced(text51, "OFFSETS", "\n0 3", "\n1 3"), "offset 0 of its POLYGONS is 1, not 0");
  // The anchor begins with the line break after the CONNECTIVITY header, which ties the edit to
  // the first ids of the list, those of cell 0.
  cases.Add("legacy text 5.1: a connectivity naming point -5", "text51-negative.vtk",
            Replaced(text51, "CONNECTIVITY", "\n" + ids[0] + " " + ids[1] + " ", "\n" + ids[0] + " -5 "),
            "its POLYGONS name point -5");
}

// The offsets follow the binary STL layout: an 80-byte header, a four-byte count, then 50 bytes a
// triangle (a normal of 12, three corners of 12 and two more bytes). Triangle 1 therefore begins
// at byte 84 + 50 = 134, and its first corner 12 bytes later.
void StlSurfaces(vtkPolyData * sphere, CaseWriter & cases)
{
  const fs::path folder = cases.Folder();
  WriteMesh(sphere, folder / "whole.stl");
  const std::string stl = ReadBytes(folder / "whole.stl");
  const std::string triangles = "the 80 triangles its header counts";
  // The whole file has 84 + 80 * 50 = 4084 bytes; half of it, 2042, ends inside the fortieth
  // triangle while the header still counts 80.
  cases.Add("binary STL cut in half", "half.stl", stl.substr(0, stl.size() / 2), triangles);
  // The count occupies bytes 80 to 83, so the text resumes at 84.
  cases.Add("binary STL counting 1000 triangles more", "more.stl", stl.substr(0, 80) + LittleEndian32(1080) + stl.substr(84),
            "the 1080 triangles its header counts");
  // This count times 50 is more than 32 bits can hold, so the size has to be computed in a wider
  // type to be compared with the file.
  cases.Add("binary STL counting 0xffffffff triangles", "most.stl",
            stl.substr(0, 80) + LittleEndian32(0xffffffffu) + stl.substr(84), "the 4294967295 triangles its header counts");
  // Offset 16 within the triangle is y of its first corner. 00 00 c0 7f is a NaN with the lowest
  // byte first, and the length 4 is needed because it starts with zero bytes.
  cases.Add("binary STL with a NaN corner", "nan.stl",
            stl.substr(0, 84 + 50 + 16) + std::string("\0\0\xc0\x7f", 4) + stl.substr(84 + 50 + 20),
            "triangle 1 (byte 134) has a corner whose coordinates are not finite");
  // Offset 12 is x of the same corner. 3e38 still fits a float, whose largest value is about
  // 3.4e38, so the number is finite and merely too far away.
  cases.Add("binary STL with a corner at 3e38", "far.stl",
            stl.substr(0, 84 + 50 + 12) + LittleEndianFloat(3e38f) + stl.substr(84 + 50 + 16),
            "triangle 1 (byte 134) has a corner at (3e+38,");
  const std::string text = TextStl(sphere);
  // 7 is the length of "vertex ", so this is the first character of the first vertex's x; the
  // edits below replace it up to the next space.
  const std::size_t coordinate = text.find("vertex ") + 7;
  cases.Add("text STL with a vertex at 2e9", "far-text.stl",
            text.substr(0, coordinate) + "2e9" + text.substr(text.find(' ', coordinate)), "line 4: a corner at (2e+09,");
  cases.Add("text STL with a vertex nan", "nan-text.stl",
            text.substr(0, coordinate) + "nan" + text.substr(text.find(' ', coordinate)),
            "line 4: \"nan\" after \"vertex\" is not a finite decimal number");
  // Half of the text ends among the facets, before the closing line that the reason names.
  cases.Add("text STL cut short", "cut-text.stl", text.substr(0, text.size() / 2), "endsolid");
  // VTK's reader takes lines in runs of 254 bytes: the rest of a longer one is a line of its own.
  cases.Add("text STL whose solid line runs past 254 bytes", "long-solid.stl",
            "solid " + std::string(300, 'a') + text.substr(text.find('\n')),
            "line 2: \"" + std::string(24, 'a') + "...\" where a text STL has \"facet\" or \"endsolid\"");
  // With its indentation the word and the 260 spaces take up 269 bytes, so the first run of 254
  // ends among the spaces and the numbers land in the next one.
  cases.Add("text STL whose vertex numbers begin past 254 bytes", "long-vertex.stl",
            Replaced(text, "", "vertex ", "vertex" + std::string(260, ' ')), "line 4: \"vertex\" with 0 words after it");
}

void ObjSurfaces(vtkPolyData * sphere, CaseWriter & cases)
{
  const std::string obj = ObjText(sphere);
  std::vector<std::string> ids = FirstCell(sphere);
  for (std::string & id : ids)
  {
    // Raises the ids from VTK's counting to that of OBJ, so that `face` matches the first "f" line
    // of ObjText.
    id = std::to_string(std::stoll(id) + 1);
  }
  const std::string face = "f " + ids[0] + " " + ids[1] + " " + ids[2];
  const auto naming = [&](const std::string & number) { return "f " + ids[0] + " " + number + " " + ids[2]; };
  // The word is put in front of the first vertex's numbers, so it stands where x is read and the
  // former coordinates follow it.
  cases.Add("OBJ with a vertex nan", "nan.obj", Replaced(obj, "", "v ", "v nan "),
            "line 1: \"nan\" in a vertex is not a finite decimal number");
  cases.Add("OBJ with a vertex at 3e38", "far.obj", Replaced(obj, "", "v ", "v 3e38 "), "line 1: a vertex at (3e+38,");
  // 2147483648 is 2^31, one too many for a signed 32-bit integer. 4294967296 and 4294967297 are
  // 2^32 and 2^32 + 1: cut to 32 bits they would read as 0 and 1, and the last would pass for a
  // real vertex.
  for (const std::string number : { "99999", "2147483648", "4294967296", "4294967297" })
  {
    cases.Add("OBJ face naming vertex " + number, "face-" + number + ".obj", Replaced(obj, "", face, naming(number)),
              "line 43 names vertex " + number + ", but the file defines 42");
  }
  // Negative OBJ numbers count back from the latest vertex: -1 is vertex 42 and -42 is vertex 1,
  // so -43 is the first that names nothing.
  cases.Add("OBJ face naming a vertex before the first", "face-back.obj", Replaced(obj, "", face, naming("-43")),
            "line 43: \"-43\" names vertex -43 back from the 42 defined before it");
  // 0 is neither a forward number, which begin at 1, nor a backward one.
  cases.Add("OBJ face naming vertex 0", "face-0.obj", Replaced(obj, "", face, naming("0")),
            "line 43: \"0\" names vertex by something other than a decimal number");
}

void XmlSurfaces(vtkPolyData * sphere, CaseWriter & cases)
{
  const fs::path folder = cases.Folder();
  // Compressed blocks cannot be edited as text, so the bad id goes into the mesh and the writer
  // encodes it like the others.
  WriteXml<vtkXMLPolyDataWriter>(NamingPoint(sphere, 999).Get(), folder / "point-999.vtp", XmlMode::AppendedCompressed);
  cases.Written("VTK XML polydata (appended, compressed) naming point 999", "point-999.vtp",
                "point 999, but the piece has 42 points");
  WriteXml<vtkXMLPolyDataWriter>(sphere, folder / "whole-text.vtp", XmlMode::Ascii);
  const std::string text = ReadBytes(folder / "whole-text.vtp");
  // Several sections of a polydata file have an array named "offsets", so the search goes through
  // the Polys element first and then to the end of the array's start tag.
  const std::size_t offsets = text.find('>', text.find("Name=\"offsets\"", text.find("<Polys>")));
  // XML offsets give where a cell ends, with no leading 0: the list begins 3 6 9, and changing its
  // first 3 to 2 leaves cell 0 with two points.
  cases.Add("VTK XML polydata (text) with a polygon of two points", "two.vtp",
            text.substr(0, offsets) + Replaced(text.substr(offsets), "", "3", "2"),
            "cell 0 ends at 2, 2 points after the cell before it, where such a cell has 3 or more");
  cases.Add("VTK XML polydata (text) with a point at 1e20", "far.vtp",
            Replaced(text, "Name=\"Points\"", FirstPointText(text, "Name=\"Points\""), "1e20 0 0"),
            "point 0 at (1e+20, 0, 0) lies beyond 1e+09 mm of the origin");
  WriteXml<vtkXMLPolyDataWriter>(NamingPoint(sphere, -5).Get(), folder / "point-negative.vtp", XmlMode::Ascii);
  cases.Written("VTK XML polydata (text) naming point -5", "point-negative.vtp", "point -5, but the piece has 42 points");

  WriteXml<vtkXMLPolyDataWriter>(sphere, folder / "whole-appended.vtp", XmlMode::AppendedCompressed);
  const std::string appended = ReadBytes(folder / "whole-appended.vtp");
  // The attribute changes and the data do not: 43 points need 43 * 3 = 129 values where the array
  // holds 126.
  cases.Add("VTK XML polydata announcing a point more than it holds", "points.vtp",
            Replaced(appended, "", "NumberOfPoints=\"42\"", "NumberOfPoints=\"43\""), "129 values take");
  // The XML part stays complete, so the arrays' offsets can still be read; they then point past
  // the shortened data.
  cases.Add("VTK XML polydata cut inside its appended data", "cut.vtp",
            appended.substr(0, appended.find("<AppendedData") + 200), "after the end of the file");
  WriteXml<vtkXMLPolyDataWriter>(sphere, folder / "whole-inline.vtp", XmlMode::InlineBinary);
  const std::string inlined = ReadBytes(folder / "whole-inline.vtp");
  // 20 bytes past the line break lies beyond the indentation, among the base64 characters. One of
  // them is exchanged for '#', which is outside that alphabet, so the length stays the same.
  const std::size_t data = inlined.find('\n', inlined.find("Name=\"Points\"")) + 20;
  cases.Add("VTK XML polydata with a character that is not base64", "base64.vtp",
            inlined.substr(0, data) + "#" + inlined.substr(data + 1), "a character that is not base64");
}

} // namespace

// The point is a string, so that numbers too large for an integer type can be written as well. The
// first cell needs at least three corners, since the space before the third ends the number that
// is replaced.
void WriteSurfaceNamingPoint(vtkPolyData * surface, const fs::path & path, const std::string & point)
{
  if (path.extension() == ".obj")
  {
    std::string obj = ObjText(surface);
    // Skips the line break and "f " to reach the first number; the second begins after the next
    // space. In "f 1 13 15" with the point "-5" this gives "f 1 -5 15".
    const std::size_t face = obj.find("\nf ") + 3;
    const std::size_t second = obj.find(' ', face) + 1;
    WriteBytes(path, obj.replace(second, obj.find(' ', second) - second, point));
    return;
  }
  WriteLegacy<vtkPolyDataWriter>(surface, path, false);
  std::string text = ReadBytes(path);
  // A legacy row begins with its count, so the second corner is the third word, found behind two
  // spaces: "3 0 12 14" becomes "3 0 -5 14".
  const std::size_t row = text.find('\n', text.find("POLYGONS")) + 1;
  const std::size_t second = text.find(' ', text.find(' ', row) + 1) + 1;
  WriteBytes(path, text.replace(second, text.find(' ', second) - second, point));
}

std::vector<DamagedMeshCase> WriteDamagedSurfaces(const fs::path & folder)
{
  const vtkSmartPointer<vtkPolyData> sphere = MakeIcosphere(1, 5.0);
  // The writers create files but no folders, so this has to come before the format functions.
  fs::create_directories(folder);
  CaseWriter cases(folder);
  LegacySurfaces(sphere, cases);
  StlSurfaces(sphere, cases);
  ObjSurfaces(sphere, cases);
  XmlSurfaces(sphere, cases);
  return cases.Cases();
}

std::vector<DamagedMeshCase> WriteDamagedVolumeMeshes(const fs::path & folder)
{
  const vtkSmartPointer<vtkUnstructuredGrid> ball = TetrahedralBall();
  fs::create_directories(folder);
  CaseWriter cases(folder);
  // Names, grids and reasons are matched by index, so an entry added here needs its reason at the
  // same place below. Type 10 is VTK's tetrahedron, and the ball must have fewer than 1000 points
  // for 999 to name none.
  const std::vector<std::pair<std::string, vtkSmartPointer<vtkUnstructuredGrid>>> grids = {
    { "point-999", WithCell(ball, 10, { 0, 1, 2, 999 }) },
    { "point-negative", WithCell(ball, 10, { 0, 1, 2, -1 }) },
    { "type-99", WithCell(ball, 99, { 0, 1, 2, 3 }) },
    { "tetrahedron-of-3", WithCell(ball, 10, { 0, 1, 2 }) },
  };
  const std::vector<std::string> reasons = { "point 999, but the", "point -1, but the", "type 99 is no cell type VTK knows",
                                             "type 10 (a tetrahedron) has 3 points, not 4" };
  // Four damaged grids in four encodings give 16 files. The reason is shared by the encodings of a
  // grid, so it must be worded to fit the message for each format.
  for (std::size_t k = 0; k < grids.size(); ++k)
  {
    const auto & [name, grid] = grids[k];
    const std::string reason = reasons[k];
    WriteXml<vtkXMLUnstructuredGridWriter>(grid.Get(), folder / (name + "-appended.vtu"), XmlMode::AppendedCompressed);
    cases.Written("VTK XML grid (appended, compressed): " + name, name + "-appended.vtu", reason);
    WriteXml<vtkXMLUnstructuredGridWriter>(grid.Get(), folder / (name + "-text.vtu"), XmlMode::Ascii);
    cases.Written("VTK XML grid (text): " + name, name + "-text.vtu", reason);
    WriteLegacy<vtkUnstructuredGridWriter>(grid.Get(), folder / (name + "-binary.vtk"), true);
    cases.Written("legacy binary grid: " + name, name + "-binary.vtk", reason);
    WriteLegacy<vtkUnstructuredGridWriter>(grid.Get(), folder / (name + "-text51.vtk"), false, 51);
    cases.Written("legacy text 5.1 grid: " + name, name + "-text51.vtk", reason);
  }
  // The reader closes AppendedData and the root after the appended data; any other element left
  // open before it mismatches.
  WriteXml<vtkXMLUnstructuredGridWriter>(ball.Get(), folder / "whole-appended.vtu", XmlMode::AppendedCompressed);
  const std::string appended = ReadBytes(folder / "whole-appended.vtu");
  cases.Add("VTK XML grid (appended) with its UnstructuredGrid start tag twice", "open-grid.vtu",
            Replaced(appended, "", "<UnstructuredGrid>", "<UnstructuredGrid>\n  <UnstructuredGrid>"),
            "line 2: the UnstructuredGrid element begun there is not closed before the appended data");
  // Puts a start tag without an end tag directly before the appended data; the odd name appears
  // again in the expected reason and has to match it.
  cases.Add("VTK XML grid (appended) with an element begun before its AppendedData", "open-element.vtu",
            Replaced(appended, "", "<AppendedData", "<AppnstructuredGrid>\n  <AppendedData"),
            "the AppnstructuredGrid element begun there is not closed before the appended data");
  WriteXml<vtkXMLUnstructuredGridWriter>(ball.Get(), folder / "whole-text.vtu", XmlMode::Ascii);
  const std::string text = ReadBytes(folder / "whole-text.vtu");
  cases.Add("VTK XML grid (text) with a point at -1e308", "far.vtu",
            Replaced(text, "Name=\"Points\"", FirstPointText(text, "Name=\"Points\""), "-1e308 0 0"),
            "point 0 at (-1e+308, 0, 0) lies beyond 1e+09 mm of the origin");
  WriteLegacy<vtkUnstructuredGridWriter>(ball.Get(), folder / "whole-binary.vtk", true);
  const std::string binary = ReadBytes(folder / "whole-binary.vtk");
  // The grid's cells take well over 100 bytes, so the cut leaves the CELLS line whole and its
  // values incomplete.
  cases.Add("legacy binary grid cut inside its cells", "cut.vtk", binary.substr(0, ValuesOf(binary, "CELLS") + 100),
            "it ends inside its CELLS");
  // Puts the digit 1 in front of the count, so that 250 would become 1250: more types are
  // announced than there are cells and type values.
  cases.Add("legacy binary grid with a cell type too few", "types.vtk", Replaced(binary, "", "CELL_TYPES ", "CELL_TYPES 1"),
            "CELL_TYPES for");
  return cases.Cases();
}

} // namespace tarvic::testing
