/*
 * Walks the parsed XML of a PolyData or UnstructuredGrid file and reads its arrays to find damage
 * before the file is used. The constructor parses the document; Check then tests the root element
 * and calls Layout, which must run before any array is opened because it fills the m_Places that
 * the array readers work from. After that each piece is taken in turn: its cells, its points, then
 * its point and cell data, with the counts on the Piece element deciding how many values each
 * array must hold. The first problem found is thrown as a MeshFileDamage.
 */
#include "tarvicXmlVtkCheck.h"

#include "tarvicDecimalNumbers.h"
#include "tarvicFileCursor.h"
#include "tarvicMeshFileDamage.h"
#include "tarvicVtkInformationKeys.h"
#include "tarvicXmlArrayValues.h"
#include "tarvicXmlVtkCells.h"
#include "tarvicXmlVtkDocument.h"

#include <cmath>

namespace tarvic::meshfile
{
namespace
{

// A product that stops at the largest value instead of wrapping. 2^62 tuples of 4 components would
// wrap to 0 and let an empty array pass as complete.
std::uint64_t Times(std::uint64_t a, std::uint64_t b)
{
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// One check of one file. Elements are passed round as references and pointers into m_Document,
// which therefore must stay unchanged during the walk.
class XmlVtkWalk
{
public:
  XmlVtkWalk(FileCursor & file, XmlDataSet expected)
    : m_Path(file.Path())
    , m_Document(ParseXmlVtkDocument(file))
    , m_Expected(expected)
  {
  }

  // Needs a document with at least one element, the first being the root. Children of the root
  // with other names, such as AppendedData, are passed over here.
  void Check()
  {
    const XmlElement & root = m_Document.elements.front();
    const std::string * type = root.Attribute("type");
    if (root.name != "VTKFile" || !type || *type != DataSetName())
    {
      throw MeshFileDamage("line " + std::to_string(root.line) + ": its root element is not a VTKFile of type " +
                           DataSetName());
    }
    Layout(root);
    std::size_t dataSets = 0;
    for (const std::size_t child : root.children)
    {
      const XmlElement & element = m_Document.elements[child];
      if (element.name != DataSetName())
      {
        continue;
      }
      ++dataSets;
      // Pieces are numbered from 0 in the order they stand in the file; messages use that number.
      std::size_t piece = 0;
      for (const std::size_t part : element.children)
      {
        const XmlElement & inner = m_Document.elements[part];
        if (inner.name == "FieldData")
        {
          FieldData(inner);
        }
        else if (inner.name == "Piece")
        {
          Piece(inner, piece++);
        }
      }
    }
    // Tested after the walk, so damage inside a data set is reported ahead of a wrong number of
    // them.
    if (dataSets != 1)
    {
      throw MeshFileDamage("its VTKFile holds " + std::to_string(dataSets) + " " + DataSetName() + " elements, not one");
    }
  }

private:
  const char * DataSetName() const { return m_Expected == XmlDataSet::PolyData ? "PolyData" : "UnstructuredGrid"; }

  [[noreturn]] static void Damage(const XmlElement & element, const std::string & problem)
  {
    throw MeshFileDamage("line " + std::to_string(element.line) + ": " + problem);
  }

  // Turns the attributes of the root and of AppendedData into m_Places. Absent attributes are
  // accepted and take a default: little-endian, 4-byte headers, no compression, and base64 for
  // appended data.
  void Layout(const XmlElement & root)
  {
    const std::string * version = root.Attribute("version");
    if (version)
    {
      // VTK's reader reads the versions up to its own, 2.2.
      const std::size_t dot = version->find('.');
      std::int64_t major = 0;
      std::int64_t minor = 0;
      // Both parts are compared as whole numbers, not as a decimal fraction: "1.0" and "2.2" pass,
      // while "2.10" is refused because its minor number is 10. A version without a dot is refused
      // too.
      if (dot == std::string::npos || !ParseDecimalInteger(version->substr(0, dot), major) ||
          !ParseDecimalInteger(version->substr(dot + 1), minor) || major < 0 || minor < 0 || major > 2 ||
          (major == 2 && minor > 2))
      {
        Damage(root, "the version " + QuotedWord(*version) + " is none VTK's reader (up to 2.2) reads");
      }
    }
    const std::string * order = root.Attribute("byte_order");
    const std::string * header = root.Attribute("header_type");
    const std::string * compressor = root.Attribute("compressor");
    if (order && *order != "LittleEndian" && *order != "BigEndian")
    {
      Damage(root, "the byte order " + QuotedWord(*order) + " is neither LittleEndian nor BigEndian");
    }
    if (header && *header != "UInt32" && *header != "UInt64")
    {
      Damage(root, "the header type " + QuotedWord(*header) + " is neither UInt32 nor UInt64");
    }
    // An empty compressor attribute means the same as none.
    const bool compressed = compressor && !compressor->empty();
    if (compressed && *compressor != "vtkZLibDataCompressor" && *compressor != "vtkLZ4DataCompressor" &&
        *compressor != "vtkLZMADataCompressor")
    {
      Damage(root, "the data is compressed by " + QuotedWord(*compressor) + ", which VTK's reader does not know");
    }
    m_Places.layout.bigEndian = order && *order == "BigEndian";
    m_Places.layout.headerBytes = header && *header == "UInt64" ? 8 : 4;
    m_Places.layout.compressed = compressed;
    // `compressed` must be tested first, since `compressor` may be null without it. The names were
    // checked above, so what is neither ZLib nor LZ4 here is LZMA. For uncompressed data the ZLib
    // entry is only a filler.
    m_Places.layout.compressor = !compressed || *compressor == "vtkZLibDataCompressor" ? BlockCompressor::ZLib
                                 : *compressor == "vtkLZ4DataCompressor"               ? BlockCompressor::Lz4
                                                                                       : BlockCompressor::Lzma;
    m_Places.hasAppendedData = m_Document.hasAppendedData;
    m_Places.appendedStart = m_Document.appendedStart;
    // The index appendedData is used only when the document has such an element.
    if (m_Document.hasAppendedData)
    {
      const XmlElement & appended = m_Document.elements[m_Document.appendedData];
      const std::string * encoding = appended.Attribute("encoding");
      if (encoding && *encoding != "raw" && *encoding != "base64")
      {
        Damage(appended, "the appended data's encoding " + QuotedWord(*encoding) + " is neither raw nor base64");
      }
      m_Places.appendedBase64 = !encoding || *encoding == "base64";
    }
  }

  /** A count attribute (decimal, not negative); `fallback` when absent, unless it is negative. */
  std::uint64_t Count(const XmlElement & element, const char * attribute, std::int64_t fallback, const std::string & where)
  {
    const std::string * text = element.Attribute(attribute);
    std::int64_t value = fallback;
    // A fallback of -1 makes the attribute required, whereas 0 or 1 makes it optional with that
    // default. The parser runs only when there is text. A count that passes lies within the signed
    // 64-bit range, so callers may cast it back.
    if ((!text && fallback < 0) || (text && (!ParseDecimalInteger(*text, value) || value < 0)))
    {
      Damage(element, where + ": " +
                        (text ? "its " + std::string(attribute) + " " + QuotedWord(*text) + " is not a count"
                              : "it has no " + std::string(attribute)));
    }
    return static_cast<std::uint64_t>(value);
  }

  // The first child with this name, or null when there is none. The pointer leads into m_Document.
  const XmlElement * Child(const XmlElement & parent, const char * name) const
  {
    for (const std::size_t child : parent.children)
    {
      if (m_Document.elements[child].name == name)
      {
        return &m_Document.elements[child];
      }
    }
    return nullptr;
  }

  /** Every value of a data array of `tuples` tuples: of point, cell or field data, so named. */
  void DataArray(const XmlElement & array, std::uint64_t tuples, const std::string & where)
  {
    const std::string name = DescribeArray(array, where);
    if (!array.Attribute("Name"))
    {
      Damage(array, name + ": VTK's reader reads arrays of point, cell and field data by their names");
    }
    Information(array, name);
    const std::uint64_t components = Count(array, "NumberOfComponents", 1, name);
    // With 0 components the array would be expected to hold 0 values whatever its number of
    // tuples, so an empty one would pass.
    if (components == 0)
    {
      Damage(array, name + ": it has 0 components");
    }
    XmlArrayValues values(m_Path, array, m_Places, name);
    // Expect has to come before SkipAll, which reads from what it opens. 100 tuples of 3
    // components must give exactly 300 values.
    values.Expect(Times(tuples, components));
    values.SkipAll();
  }

  /** The InformationKey elements of an array whose keys VTK knows: their values as it reads them. */
  void Information(const XmlElement & array, const std::string & name)
  {
    for (const std::size_t child : array.children)
    {
      const XmlElement & key = m_Document.elements[child];
      const std::string * keyName = key.Attribute("name");
      const std::string * location = key.Attribute("location");
      // Both attributes must be there before they are dereferenced for the lookup. Children that
      // are not InformationKey elements end up as Unknown and are skipped in the same way.
      const InformationValue value = key.name == "InformationKey" && keyName && location
                                       ? InformationKeyValue(*keyName, *location)
                                       : InformationValue::Unknown;
      if (value == InformationValue::Unknown)
      {
        continue; // VTK's reader warns and goes on
      }
      // Stays true for known keys that are neither a pair nor an integer: their text is not
      // examined.
      bool good = true;
      if (value == InformationValue::DoublePair)
      {
        const std::string * length = key.Attribute("length");
        bool seen[2] = { false, false };
        std::size_t values = 0;
        for (const std::size_t part : key.children)
        {
          const XmlElement & entry = m_Document.elements[part];
          const std::string * index = entry.Attribute("index");
          std::int64_t at = 0;
          double number = 0;
          // The order matters: the index must be "0" or "1" before `at` is used in `seen`, which
          // has two entries. Two Values that both have index 0 fail on the second, as seen[0] is
          // already set. Once false, `good` stays false for the rest of the key.
          good = good && entry.name == "Value" && index && (*index == "0" || *index == "1") &&
                 ParseDecimalInteger(*index, at) && !seen[at] && ParseDecimalReal(Trimmed(entry.text), number);
          if (good)
          {
            seen[at] = true;
          }
          // Counts unsuitable children as well, so a third child spoils the pair even if two good
          // ones came first.
          ++values;
        }
        good = good && length && *length == "2" && values == 2;
      }
      else if (value == InformationValue::Integer)
      {
        std::int64_t number = 0;
        good = ParseDecimalInteger(Trimmed(key.text), number);
      }
      if (!good)
      {
        Damage(key, name + ": its information " + *keyName + " is not " +
                      (value == InformationValue::DoublePair ? "two numbers (length 2, Values of index 0 and 1)"
                       : value == InformationValue::Integer  ? "an integer"
                                                             : "a text"));
      }
    }
  }

  // Cuts the blanks that indentation leaves round a value, so that the number parsers get the bare
  // word: a text of two spaces, "12" and a line break gives "12". A text of blanks alone gives an
  // empty string.
  static std::string Trimmed(const std::string & text)
  {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  }

  // Checks each array under `parent` against the same number of tuples, which is the number of
  // points or cells of the piece.
  void DataArrays(const XmlElement & parent, std::uint64_t tuples, const std::string & where)
  {
    for (const std::size_t child : parent.children)
    {
      const XmlElement & element = m_Document.elements[child];
      if (element.name == "DataArray" || element.name == "Array")
      {
        DataArray(element, tuples, where);
      }
    }
  }

  // Field data belongs to no points or cells, so each array must state its own NumberOfTuples;
  // without it there would be nothing to measure the data against.
  void FieldData(const XmlElement & field)
  {
    for (const std::size_t child : field.children)
    {
      const XmlElement & array = m_Document.elements[child];
      if (array.name == "DataArray" || array.name == "Array")
      {
        DataArray(array, Count(array, "NumberOfTuples", -1, DescribeArray(array, "the field data")), "the field data");
      }
    }
  }

  // Checks one piece in an order that counts: m_Points must be set before Cells, which bounds the
  // point ids by it, and the cells must be added up before the cell data is read.
  void Piece(const XmlElement & piece, std::size_t index)
  {
    const std::string where = "piece " + std::to_string(index);
    const std::uint64_t points = Count(piece, "NumberOfPoints", -1, where);
    m_Points = static_cast<std::int64_t>(points);
    std::uint64_t cells = 0;
    // Polydata counts its cells by kind, and a count that is absent means 0. Grids have one count,
    // which is required.
    if (m_Expected == XmlDataSet::PolyData)
    {
      for (const char * kind : { "Verts", "Lines", "Strips", "Polys" })
      {
        const std::uint64_t count = Count(piece, ("NumberOf" + std::string(kind)).c_str(), 0, where);
        // The sum is the number of tuples in the cell data: 2 Verts and 10 Polys make 12. A
        // wrapped sum would make the cell data be checked against a wrong count.
        if (__builtin_add_overflow(cells, count, &cells))
        {
          Damage(piece, where + ": more cells than 64 bits count");
        }
        Cells(piece, kind, count, where);
      }
    }
    else
    {
      cells = Count(piece, "NumberOfCells", -1, where);
      Cells(piece, "Cells", cells, where);
    }
    Points(piece, points, where);
    if (const XmlElement * pointData = Child(piece, "PointData"))
    {
      DataArrays(*pointData, points, "the point data of " + where);
    }
    if (const XmlElement * cellData = Child(piece, "CellData"))
    {
      DataArrays(*cellData, cells, "the cell data of " + where);
    }
  }

  // Checks that the coordinates are complete, finite and within reach.
  void Points(const XmlElement & piece, std::uint64_t points, const std::string & where)
  {
    const XmlElement * element = Child(piece, "Points");
    const XmlElement * array = element ? Child(*element, "DataArray") : nullptr;
    if (!array)
    {
      // A piece without points may leave out its Points. An array that is there is checked even
      // for 0 points, and must then be empty.
      if (points > 0)
      {
        Damage(piece, where + ": " + std::to_string(points) + " points and no Points data");
      }
      return;
    }
    const std::string name = DescribeArray(*array, "the Points of " + where);
    // VTK's default of one component applies here as well, so a Points array that does not state
    // its components is refused.
    if (Count(*array, "NumberOfComponents", 1, name) != 3)
    {
      Damage(*array, name + ": points of other than three coordinates");
    }
    Information(*array, name);
    XmlArrayValues values(m_Path, *array, m_Places, name);
    // Must come before the loop, since Next deals only with integers and reals.
    if (values.Type().kind != XmlValueType::Integer && values.Type().kind != XmlValueType::Real)
    {
      Damage(*array, name + ": points that are not numbers");
    }
    values.Expect(Times(points, 3));
    std::int64_t integer = 0;
    double real = 0;
    double point[3] = { 0, 0, 0 };
    for (std::uint64_t k = 0; values.Next(integer, real); ++k)
    {
      // Needed for binary data, where the bytes of a real can spell an infinity or a NaN and Next
      // passes them on untested.
      if (!std::isfinite(real))
      {
        throw MeshFileDamage(values.Where() + ": point " + std::to_string(k / 3) + " has a coordinate that is not finite");
      }
      // Values run x, y, z point after point: k = 7 is point 7 / 3 = 2, coordinate 7 % 3 = 1, its
      // y. The distance test waits for the third coordinate, because until then `point` still
      // holds parts of the point before.
      point[k % 3] = real;
      const std::string far = k % 3 == 2 ? PointBeyondReach(point[0], point[1], point[2]) : std::string();
      if (!far.empty())
      {
        throw MeshFileDamage(values.Where() + ": point " + std::to_string(k / 3) + " at " + far);
      }
    }
  }

  /** The cells of one kind (Verts, Lines, Strips, Polys of polydata; Cells of grids). */
  void Cells(const XmlElement & piece, const char * kind, std::uint64_t count, const std::string & pieceName)
  {
    // Without cells the element is not looked at, so it may be absent.
    if (count == 0)
    {
      return;
    }
    const XmlElement * cells = Child(piece, kind);
    if (!cells)
    {
      Damage(piece, pieceName + ": " + std::to_string(count) + " " + kind + " and no " + kind + " element");
    }
    // The temporary refers to members of this walk, which outlive the call.
    XmlVtkCells(m_Path, m_Document, m_Places, m_Points, m_Expected == XmlDataSet::PolyData)
      .Check(*cells, count, "the " + std::string(kind) + " of " + pieceName);
  }

  std::string m_Path;
  XmlVtkDocument m_Document;
  XmlDataSet m_Expected;
  // Defaults until Layout has run.
  XmlDataPlaces m_Places;
  // The number of points in the piece being checked, replaced at each new piece.
  std::int64_t m_Points = 0;
};

} // namespace

// Uses `file` only for parsing and for its path; the arrays are then read through cursors of their
// own. It returns normally when no damage was found.
void CheckXmlVtkFile(FileCursor & file, XmlDataSet expected)
{
  XmlVtkWalk(file, expected).Check();
}

} // namespace tarvic::meshfile
