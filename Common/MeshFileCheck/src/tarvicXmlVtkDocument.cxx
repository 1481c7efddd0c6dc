/*
 * Reads the XML part of a VTK XML file into a flat list of elements that refer to one another by
 * index, and finds where the appended data begins. A first pass over the bytes looks for the end
 * of the AppendedData start tag; the file is then fed to expat in blocks up to that point, or to
 * its end. Expat's callbacks fill one shared Parsing record, whose stack of open elements tells
 * which parent a new element or text belongs to. A callback that meets a limit sets a flag and
 * stops the parser, and the feeding loop turns that into MeshFileDamage.
 */
#include "tarvicXmlVtkDocument.h"

#include "tarvicDecimalNumbers.h"
#include "tarvicFileCursor.h"
#include "tarvicMeshFileDamage.h"

#include <expat.h>

#include <cstring>
#include <memory>

namespace tarvic::meshfile
{
namespace
{

/** VTK files hold a few elements per array; a file with more is damaged (and would cost memory). */
constexpr std::size_t MostElements = 100000;

// It has no ">" or blank at its end, since attributes may follow the name; the scan goes on to the
// next ">" by itself.
const char AppendedTag[] = "<AppendedData";

/** The longest text of an InformationKey or Value element that the checks keep. */
constexpr std::size_t LongestText = 4096;

/** The byte just past the ">" that ends the AppendedData start tag, or 0 when the file has none
 *  (VTK's parser stops its XML there too, and treats what follows as data). */
std::uint64_t EndOfAppendedTag(FileCursor & file)
{
  const std::size_t length = std::strlen(AppendedTag);
  std::size_t matched = 0;
  file.Seek(0);
  for (int c = file.Get(); c >= 0; c = file.Get())
  {
    if (matched < length)
    {
      // A mismatch can fall back to 0 or 1 without rereading, because "<" stands nowhere in the
      // tag but at its start. In "<<AppendedData" the second "<" sets the count to 1 again and the
      // tag is still found.
      matched = c == AppendedTag[matched] ? matched + 1 : (c == AppendedTag[0] ? 1 : 0);
    }
    else if (c == '>')
    {
      return file.Position();
    }
  }
  return 0;
}

// The state the expat callbacks share through the user data pointer. The open elements are kept as
// indices, since pointers into the list would dangle when it grows.
struct Parsing
{
  XmlVtkDocument document;
  std::vector<std::size_t> open;
  XML_Parser parser = nullptr;
  bool tooMany = false;
  bool tooLong = false;
};

// The new element's index is the list's size before it is added, so the parent's link, the
// AppendedData index and the stack entry must all be made before the final push_back. With the
// root alone in the list, its first child is linked as 1 and then lands at 1.
void StartElement(void * data, const XML_Char * name, const XML_Char ** attributes)
{
  auto * parsing = static_cast<Parsing *>(data);
  auto & elements = parsing->document.elements;
  if (elements.size() == MostElements)
  {
    parsing->tooMany = true;
    XML_StopParser(parsing->parser, XML_FALSE);
    return;
  }
  XmlElement element;
  element.name = name;
  // Expat gives names and values in turn, ended by a null pointer.
  for (const XML_Char ** attribute = attributes; *attribute; attribute += 2)
  {
    element.attributes.emplace_back(attribute[0], attribute[1]);
  }
  element.start = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parsing->parser));
  element.line = XML_GetCurrentLineNumber(parsing->parser);
  if (!parsing->open.empty())
  {
    elements[parsing->open.back()].children.push_back(elements.size());
  }
  else if (!elements.empty())
  {
    return; // a second root would be refused by the parser
  }
  if (element.name == "AppendedData" && !parsing->document.hasAppendedData)
  {
    parsing->document.hasAppendedData = true;
    parsing->document.appendedData = elements.size();
  }
  parsing->open.push_back(elements.size());
  elements.push_back(std::move(element));
}

// Expat may hand over one run of text in several calls, so the pieces are appended and the limit
// applies to their sum: 4096 characters pass, one more stops the parser.
void Text(void * data, const XML_Char * text, int length)
{
  auto * parsing = static_cast<Parsing *>(data);
  if (parsing->open.empty())
  {
    return;
  }
  XmlElement & element = parsing->document.elements[parsing->open.back()];
  if (element.name != "InformationKey" && element.name != "Value")
  {
    return;
  }
  if (element.text.size() + static_cast<std::size_t>(length) > LongestText)
  {
    parsing->tooLong = true;
    XML_StopParser(parsing->parser, XML_FALSE);
    return;
  }
  element.text.append(text, static_cast<std::size_t>(length));
}

void EndElement(void * data, const XML_Char *)
{
  auto * parsing = static_cast<Parsing *>(data);
  if (!parsing->open.empty())
  {
    parsing->open.pop_back();
  }
}

} // namespace

const std::string * XmlElement::Attribute(const char * attribute) const
{
  for (const auto & pair : attributes)
  {
    if (pair.first == attribute)
    {
      return &pair.second;
    }
  }
  return nullptr;
}

// The result points into the document's list, so it is valid while that list is neither changed
// nor destroyed.
const XmlElement * NamedArray(const XmlVtkDocument & document, const XmlElement & parent, const char * name)
{
  for (const std::size_t child : parent.children)
  {
    const XmlElement & element = document.elements[child];
    const std::string * given = element.Attribute("Name");
    if (element.name == "DataArray" && given && *given == name)
    {
      return &element;
    }
  }
  return nullptr;
}

std::string DescribeArray(const XmlElement & array, const std::string & where)
{
  const std::string * name = array.Attribute("Name");
  return "the " + array.name + " " + (name ? QuotedWord(*name) : std::string("without a name")) + " of " + where;
}

XmlVtkDocument ParseXmlVtkDocument(FileCursor & file)
{
  const std::uint64_t end = EndOfAppendedTag(file);
  const std::uint64_t xmlEnd = end > 0 ? end : file.Size();
  Parsing parsing;
  // The owner frees the parser on the throwing paths too.
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr), &XML_ParserFree);
  parsing.parser = parser.get();
  XML_SetUserData(parser.get(), &parsing);
  XML_SetElementHandler(parser.get(), &StartElement, &EndElement);
  XML_SetCharacterDataHandler(parser.get(), &Text);
  file.Seek(0);
  char buffer[64 * 1024];
  std::uint64_t fed = 0;
  while (true)
  {
    // Cutting the last block at xmlEnd keeps the binary bytes behind the tag away from expat. With
    // xmlEnd at 70000 the reads ask for 65536 and then 4464 bytes.
    const std::size_t count = file.Read(buffer,
                                        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof(buffer), xmlEnd - fed)));
    fed += count;
    const bool last = fed == xmlEnd;
    // Where the XML stops at AppendedData the document is not complete: it is fed as unfinished.
    if (XML_Parse(parser.get(), buffer, static_cast<int>(count), last && end == 0) != XML_STATUS_OK)
    {
      // The flags come first, because expat's own error after a stop says no more than that
      // parsing was aborted.
      if (parsing.tooMany || parsing.tooLong)
      {
        throw MeshFileDamage("line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                             (parsing.tooMany
                                ? "more than " + std::to_string(MostElements) + " XML elements"
                                : "an information value longer than " + std::to_string(LongestText) + " characters"));
      }
      throw MeshFileDamage("line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) +
                           ": the XML is not well formed (" + XML_ErrorString(XML_GetErrorCode(parser.get())) + ")");
    }
    // A read that gives nothing before xmlEnd would otherwise repeat forever.
    if (last || count == 0)
    {
      break;
    }
  }
  XmlVtkDocument & document = parsing.document;
  if (document.elements.empty())
  {
    throw MeshFileDamage("it holds no XML element");
  }
  if (end > 0)
  {
    // The byte scan knows nothing of XML, so it also finds the tag inside a comment, where the
    // parser meets no such element.
    if (!document.hasAppendedData)
    {
      throw MeshFileDamage("its AppendedData start tag is not where the XML stands");
    }
    // The reader ends the XML after the appended data by closing AppendedData and the root: any
    // other element still open there leaves its tags mismatched.
    for (std::size_t k = 1; k < parsing.open.size(); ++k)
    {
      // Entry 0 is the root, which may stay open. With VTKFile, PolyData and AppendedData open,
      // PolyData at entry 1 is refused.
      const XmlElement & element = document.elements[parsing.open[k]];
      if (parsing.open[k] != document.appendedData)
      {
        throw MeshFileDamage("line " + std::to_string(element.line) + ": the " + element.name +
                             " element begun there is not closed before the appended data: the XML is not well "
                             "formed (mismatched tag)");
      }
    }
    file.Seek(end);
    // At the end of the file Get gives a negative value, which ends the blank run and is refused
    // below like any other wrong byte.
    int c = file.Get();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r')
    {
      c = file.Get();
    }
    if (c != '_')
    {
      throw MeshFileDamage("byte " + std::to_string(file.Position()) +
                           ": the appended data does not begin with \"_\" after its start tag");
    }
    document.appendedStart = file.Position();
  }
  return document;
}

} // namespace tarvic::meshfile
