#ifndef tarvicXmlVtkDocument_h
#define tarvicXmlVtkDocument_h

#include <cstdint>
#include <string>
#include <vector>

namespace tarvic::meshfile
{

class FileCursor;

/** One element of a VTK XML file, as the XML parser met it. */
struct XmlElement
{
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::size_t> children; ///< indices into the document's elements
  std::uint64_t start = 0;           ///< the byte of the "<" of its start tag
  std::uint64_t line = 0;
  std::string text; ///< the character data of InformationKey and Value elements (blanks included)

  /** The attribute's value, or null. */
  const std::string * Attribute(const char * attribute) const;
};

/** The XML structure of a VTK XML file (.vtp, .vtu), read as VTK's reader reads it: the elements
 *  up to the start tag of AppendedData, whose binary content XML does not describe, and where that
 *  content begins (after the "_" that opens it). */
struct XmlVtkDocument
{
  std::vector<XmlElement> elements; ///< the root first
  bool hasAppendedData = false;
  std::size_t appendedData = 0;    ///< the AppendedData element
  std::uint64_t appendedStart = 0; ///< the byte after its "_"
};

/** The DataArray child of `parent` whose Name is `name`, or null. */
const XmlElement * NamedArray(const XmlVtkDocument & document, const XmlElement & parent, const char * name);

/** An array for messages: "the DataArray \"offsets\" of <where>". */
std::string DescribeArray(const XmlElement & array, const std::string & where);

/** Parses the file's XML (with expat); throws MeshFileDamage with the line and the parser's
 *  complaint where it is not well formed, or when it holds more elements than VTK files do. */
XmlVtkDocument ParseXmlVtkDocument(FileCursor & file);

} // namespace tarvic::meshfile

#endif
