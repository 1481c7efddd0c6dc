/*
 * Holds a tree of typed elements in memory and converts it to and from XML text. The Put methods
 * turn numbers, booleans and bytes into attribute strings, and the Get methods parse them back,
 * returning false and leaving the caller's value alone when the key is missing. Children are
 * shared by counted pointer, so one returned by CreateChild can still be filled in afterwards and
 * a later SaveToString on its parent includes the changes.
 */
#include "sylvXMLMemento.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace sylv
{

XMLMemento::XMLMemento(const QString & type)
  : m_Type(type)
{
}

XMLMemento::Pointer XMLMemento::CreateWriteRoot(const QString & type)
{
  return XMLMemento::Pointer(new XMLMemento(type));
}

XMLMemento::Pointer XMLMemento::CreateReadRoot(const QString & xml)
{
  QXmlStreamReader reader(xml);
  // The elements started but not yet ended, innermost last. For an element a that contains b it
  // holds a, then a and b, then a, then nothing.
  QList<XMLMemento::Pointer> open;
  XMLMemento::Pointer root;
  while (!reader.atEnd())
  {
    reader.readNext();
    if (reader.isStartElement())
    {
      XMLMemento::Pointer element(new XMLMemento(reader.name().toString()));
      for (const QXmlStreamAttribute & attribute : reader.attributes())
      {
        element->m_Attributes.insert(attribute.name().toString(), attribute.value().toString());
      }
      if (open.isEmpty())
      {
        if (root)
        {
          return XMLMemento::Pointer();
        }
        root = element;
      }
      else
      {
        open.last()->m_Children << element;
      }
      open << element;
    }
    else if (reader.isCharacters() && !reader.isWhitespace() && !open.isEmpty())
    {
      // Text can arrive in several pieces, for example around a child, so it is appended. Dropping
      // whitespace-only pieces keeps the indentation written by SaveToString out of the text.
      open.last()->m_Text += reader.text().toString();
    }
    else if (reader.isEndElement() && !open.isEmpty())
    {
      open.removeLast();
    }
  }
  // Input that ends too early, empty text included, counts as an error, so a half-read tree is not
  // returned.
  if (reader.hasError())
  {
    return XMLMemento::Pointer();
  }
  return root;
}

QString XMLMemento::SaveToString() const
{
  QString text;
  QXmlStreamWriter writer(&text);
  writer.setAutoFormatting(true);
  writer.writeStartDocument();
  // A std::function, because the lambda calls itself by name to descend into the children.
  std::function<void(const XMLMemento &)> write = [&](const XMLMemento & element) {
    writer.writeStartElement(element.m_Type);
    for (auto it = element.m_Attributes.cbegin(); it != element.m_Attributes.cend(); ++it)
    {
      writer.writeAttribute(it.key(), it.value());
    }
    // Text goes out before the children, so text read from between or after them moves to the
    // front when saved again.
    if (!element.m_Text.isEmpty())
    {
      writer.writeCharacters(element.m_Text);
    }
    for (const XMLMemento::Pointer & child : element.m_Children)
    {
      write(*child);
    }
    writer.writeEndElement();
  };
  write(*this);
  writer.writeEndDocument();
  return text;
}

IMemento::Pointer XMLMemento::CreateChild(const QString & type)
{
  XMLMemento::Pointer child(new XMLMemento(type));
  m_Children << child;
  return child;
}

IMemento::Pointer XMLMemento::CreateChild(const QString & type, const QString & id)
{
  IMemento::Pointer child = CreateChild(type);
  child->PutString(QString::fromLatin1(TAG_ID), id);
  return child;
}

IMemento::Pointer XMLMemento::GetChild(const QString & type) const
{
  for (const XMLMemento::Pointer & child : m_Children)
  {
    if (child->m_Type == type)
    {
      return child;
    }
  }
  return IMemento::Pointer();
}

QList<IMemento::Pointer> XMLMemento::GetChildren(const QString & type) const
{
  QList<IMemento::Pointer> children;
  for (const XMLMemento::Pointer & child : m_Children)
  {
    if (child->m_Type == type)
    {
      children << child;
    }
  }
  return children;
}

QString XMLMemento::GetID() const
{
  return m_Attributes.value(QString::fromLatin1(TAG_ID));
}

bool XMLMemento::GetString(const QString & key, QString & value) const
{
  auto it = m_Attributes.constFind(key);
  if (it == m_Attributes.cend())
  {
    return false;
  }
  value = it.value();
  return true;
}

bool XMLMemento::GetInteger(const QString & key, int & value) const
{
  QString text;
  bool ok = false;
  // A missing key leaves ok false, as does text such as "12a", and value then stays untouched.
  const int number = GetString(key, text) ? text.toInt(&ok) : 0;
  if (ok)
  {
    value = number;
  }
  return ok;
}

bool XMLMemento::GetBoolean(const QString & key, bool & value) const
{
  QString text;
  // Only the exact lower-case words count; "True" or "1" returns false and leaves value unchanged.
  if (!GetString(key, text) || (text != QLatin1String("true") && text != QLatin1String("false")))
  {
    return false;
  }
  value = text == QLatin1String("true");
  return true;
}

bool XMLMemento::GetByteArray(const QString & key, QByteArray & value) const
{
  QString text;
  if (!GetString(key, text))
  {
    return false;
  }
  value = QByteArray::fromBase64(text.toLatin1());
  return true;
}

void XMLMemento::PutString(const QString & key, const QString & value)
{
  m_Attributes.insert(key, value);
}

void XMLMemento::PutInteger(const QString & key, int value)
{
  m_Attributes.insert(key, QString::number(value));
}

void XMLMemento::PutBoolean(const QString & key, bool value)
{
  m_Attributes.insert(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void XMLMemento::PutByteArray(const QString & key, const QByteArray & value)
{
  m_Attributes.insert(key, QString::fromLatin1(value.toBase64()));
}

} // namespace sylv
