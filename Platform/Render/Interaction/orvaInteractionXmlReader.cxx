/*
 * Wraps a QXmlStreamReader so that format problems and XML errors end up in the same error state.
 * A caller checks the root, walks nested elements with NextChild and SkipContent, and calls Finish
 * last. Once an error is set, NextChild returns false, so nested loops unwind without checks of
 * their own.
 */
#include "orvaInteractionXmlReader.h"

namespace orva
{

InteractionXmlReader::InteractionXmlReader(const QByteArray & xml)
  : m_Reader(xml)
{
}

bool InteractionXmlReader::Root(const char * name)
{
  if (!m_Reader.readNextStartElement())
  {
    // When the parser has reported an error itself, that one stands.
    if (!m_Reader.hasError())
    {
      this->Fail(std::string("no <") + name + "> element");
    }
    return false;
  }
  if (m_Reader.name() != QLatin1String(name))
  {
    return this->Fail(std::string("the root element is <") + m_Reader.name().toString().toStdString() + ">, not <" + name +
                      ">");
  }
  return true;
}

// Returning false without an error means the parent's end tag was consumed. The caller must
// therefore have left each child, by SkipContent or by reading its children to the end, before
// asking for the next.
bool InteractionXmlReader::NextChild()
{
  return !m_Reader.hasError() && m_Reader.readNextStartElement();
}

// Call it only while the current element is still open; after its end tag was read, this would
// swallow the rest of the parent.
void InteractionXmlReader::SkipContent()
{
  if (!m_Reader.hasError())
  {
    m_Reader.skipCurrentElement();
  }
}

bool InteractionXmlReader::Finish()
{
  // Reading on to the end brings out errors behind the last element the caller looked at.
  while (!m_Reader.atEnd() && !m_Reader.hasError())
  {
    m_Reader.readNext();
  }
  return !m_Reader.hasError();
}

bool InteractionXmlReader::Required(const char * attribute, std::string & value)
{
  if (!this->Optional(attribute, value))
  {
    return this->Fail("<" + m_Reader.name().toString().toStdString() + "> needs the attribute \"" + attribute + "\"");
  }
  return true;
}

bool InteractionXmlReader::Optional(const char * attribute, std::string & value) const
{
  const QXmlStreamAttributes attributes = m_Reader.attributes();
  if (!attributes.hasAttribute(QLatin1String(attribute)))
  {
    return false;
  }
  value = attributes.value(QLatin1String(attribute)).toString().toStdString();
  return true;
}

bool InteractionXmlReader::OnlyAttributes(std::initializer_list<const char *> names)
{
  for (const QXmlStreamAttribute & attribute : m_Reader.attributes())
  {
    bool known = false;
    for (const char * name : names)
    {
      known = known || attribute.name() == QLatin1String(name);
    }
    if (!known)
    {
      return this->Fail("<" + m_Reader.name().toString().toStdString() + "> has an unknown attribute \"" +
                        attribute.name().toString().toStdString() + "\"");
    }
  }
  return true;
}

// Keeps the first problem and ignores later ones. The constant false lets a caller report and
// return in one statement.
bool InteractionXmlReader::Fail(const std::string & problem)
{
  if (!m_Reader.hasError())
  {
    m_ErrorLine = m_Reader.lineNumber();
    m_Reader.raiseError(QString::fromStdString(problem));
  }
  return false;
}

bool InteractionXmlReader::EndedEarly() const
{
  return m_Reader.error() == QXmlStreamReader::PrematureEndOfDocumentError;
}

std::string InteractionXmlReader::Error() const
{
  // Problems raised by Fail use the line stored at that moment; the parser's own errors use the
  // reader's position.
  const qint64 line = m_Reader.error() == QXmlStreamReader::CustomError ? m_ErrorLine : m_Reader.lineNumber();
  return "line " + std::to_string(line) + ": " + m_Reader.errorString().toStdString();
}

} // namespace orva
