/*
 * Turns the bytes of a plug-in description into extension objects in one forward pass over a
 * stream reader. Read walks the children of the root, and for each extension hands the contributed
 * elements to ReadElement, which builds their trees by recursion. Faults in the structure are
 * raised on the reader itself, so they end the loops just as syntax errors do and reach the single
 * throw near the end with their position. A failed document therefore yields no partial list.
 */
#include "sylvPluginXmlReader.h"

#include "zorbRuntimeException.h"

#include <QXmlStreamReader>

namespace sylv
{

namespace
{

QList<QPair<QString, QString>> Attributes(const QXmlStreamReader & xml)
{
  QList<QPair<QString, QString>> attributes;
  for (const QXmlStreamAttribute & attribute : xml.attributes())
  {
    attributes << qMakePair(attribute.qualifiedName().toString(), attribute.value().toString());
  }
  return attributes;
}

// Reads the element at the reader's position (a start element) and everything inside it.
ConfigurationElement::Pointer ReadElement(QXmlStreamReader & xml, const QString & contributor)
{
  ConfigurationElement::Pointer element(new ConfigurationElement(xml.name().toString(), Attributes(xml), contributor));
  while (!xml.atEnd())
  {
    xml.readNext();
    if (xml.isStartElement())
    {
      // The recursive call consumes the child up to its end tag, so the next end tag seen in this
      // loop is the element's own.
      element->AddChild(ReadElement(xml, contributor));
    }
    else if (xml.isCharacters())
    {
      // Text can arrive in several pieces, split by children, comments or the parser, so it is
      // collected piece by piece and trimmed only once at the end.
      element->AppendValue(xml.text().toString());
    }
    else if (xml.isEndElement())
    {
      break;
    }
  }
  element->TrimValue();
  return element;
}

} // namespace

QList<Extension::Pointer> PluginXmlReader::Read(const QByteArray & bytes, const QString & contributor)
{
  QList<Extension::Pointer> extensions;
  QXmlStreamReader xml(bytes);
  if (xml.readNextStartElement() && xml.name() != QLatin1String("plugin"))
  {
    xml.raiseError(QStringLiteral("the root element is <%1>, not <plugin>").arg(xml.name().toString()));
  }
  while (!xml.hasError() && xml.readNextStartElement())
  {
    if (xml.name() == QLatin1String("extension-point"))
    {
      // Moves to the matching end tag; otherwise the next read would step into the declaration's
      // children and take them for siblings of the extensions.
      xml.skipCurrentElement();
      continue;
    }
    if (xml.name() != QLatin1String("extension"))
    {
      xml.raiseError(QStringLiteral("unexpected element <%1> beside the extensions").arg(xml.name().toString()));
      break;
    }
    const QString point = xml.attributes().value(QLatin1String("point")).toString();
    if (point.isEmpty())
    {
      xml.raiseError(QStringLiteral("an extension without a point"));
      break;
    }
    // An absent attribute is kept as a null string, which GetSimpleIdentifier passes on.
    const QString id = xml.attributes().hasAttribute(QLatin1String("id"))
                         ? xml.attributes().value(QLatin1String("id")).toString()
                         : QString();
    const QString label = xml.attributes().hasAttribute(QLatin1String("name"))
                            ? xml.attributes().value(QLatin1String("name")).toString()
                            : QString();
    QList<ConfigurationElement::Pointer> elements;
    // ReadElement stops at an element's end tag, so this call moves on to its next sibling, and
    // returns false at the end tag of the extension.
    while (!xml.hasError() && xml.readNextStartElement())
    {
      elements << ReadElement(xml, contributor);
    }
    extensions << Extension::Pointer(new Extension(point, id, label, contributor, elements));
  }
  // The loop above stops at the end tag of the root. For "<plugin/><plugin/>" the second root only
  // becomes an error by reading on from there.
  if (!xml.hasError() && xml.tokenType() != QXmlStreamReader::EndDocument)
  {
    // Read to the end, so that trailing garbage is found too.
    while (!xml.atEnd())
    {
      xml.readNext();
    }
  }
  if (xml.hasError())
  {
    throw zorbRuntimeException(
      QStringLiteral("%1 (line %2, column %3)").arg(xml.errorString()).arg(xml.lineNumber()).arg(xml.columnNumber()));
  }
  if (extensions.isEmpty() && bytes.trimmed().isEmpty())
  {
    throw zorbRuntimeException(QStringLiteral("the document is empty"));
  }
  return extensions;
}

} // namespace sylv
