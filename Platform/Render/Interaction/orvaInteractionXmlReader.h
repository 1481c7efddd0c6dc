#ifndef orvaInteractionXmlReader_h
#define orvaInteractionXmlReader_h

#include <QXmlStreamReader>

#include <initializer_list>
#include <string>

namespace orva
{

/** Reads the platform's interaction files (recorded interaction, state machines, event
 *  configurations): one root element, child elements with attributes, nested as the file's
 *  format says. Any problem stops the reading; Error() then tells it with its line.
 *
 *    InteractionXmlReader xml(bytes);
 *    if (!xml.Root("eventConfig")) return fail(xml.Error());
 *    while (xml.NextChild()) { if (!xml.Required("name", name)) break; ... xml.SkipContent(); }
 *    if (!xml.Finish()) return fail(xml.Error());
 */
class InteractionXmlReader
{
public:
  explicit InteractionXmlReader(const QByteArray & xml);

  /** Reads up to the root element; false when it is not `name` or the text is not XML. */
  bool Root(const char * name);
  /** Moves to the next child element of the element the reader is in (the root, or the element
   *  NextChild moved to last, while its children are being read); false at the end of that
   *  element or after a problem. */
  bool NextChild();
  /** Leaves the current element, children and text included. */
  void SkipContent();
  /** Whether the document was read to its end without a problem. */
  bool Finish();

  QString Name() const { return m_Reader.name().toString(); }
  qint64 Line() const { return m_Reader.lineNumber(); }

  /** The attribute's value; a problem when it is missing. */
  bool Required(const char * attribute, std::string & value);
  /** The attribute's value when it is there. */
  bool Optional(const char * attribute, std::string & value) const;
  /** A problem when the current element has an attribute not in `names`. */
  bool OnlyAttributes(std::initializer_list<const char *> names);

  /** Stops the reading with a problem at the current line; returns false. */
  bool Fail(const std::string & problem);
  bool HasError() const { return m_Reader.hasError(); }
  /** Whether the text ended before its root element was closed (and nothing else went wrong). */
  bool EndedEarly() const;
  /** The problem: "line N: what". */
  std::string Error() const;

private:
  QXmlStreamReader m_Reader;
  qint64 m_ErrorLine = 0;
};

} // namespace orva

#endif
