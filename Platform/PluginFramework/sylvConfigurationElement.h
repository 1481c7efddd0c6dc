#ifndef sylvConfigurationElement_h
#define sylvConfigurationElement_h

#include "sylvObject.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

namespace sylv
{

class Extension;

/** One element of a contribution in plugin.xml (a `view`, a `perspective`, a `keyword` ...) with
 *  its attributes, its own text and its child elements. */
class ConfigurationElement : public Object
{
public:
  sylvObjectMacro(sylv::ConfigurationElement)

    ConfigurationElement(const QString & name, const QList<QPair<QString, QString>> & attributes,
                         const QString & contributor);

  QString GetName() const { return m_Name; }
  /** The attribute's value; null when the element does not have it. */
  QString GetAttribute(const QString & name) const;
  /** The attribute names in document order. */
  QStringList GetAttributeNames() const;
  /** The element's own text, trimmed ("Search, browse and view ..." of a `description`). */
  QString GetValue() const { return m_Value; }
  QList<ConfigurationElement::Pointer> GetChildren() const { return m_Children; }
  QList<ConfigurationElement::Pointer> GetChildren(const QString & name) const;
  /** The enclosing element; null for the elements directly in an extension. */
  ConfigurationElement::Pointer GetParent() const { return m_Parent.Lock(); }
  /** The extension the element belongs to (null while the element is being read). */
  Extension * GetDeclaringExtension() const { return m_Extension; }
  /** The symbolic name of the plug-in that contributed the element. */
  QString GetContributor() const { return m_Contributor; }

  /** A new object of the class that the attribute `propertyName` names (usually "class"), made
   *  through sylv::ExtensionType; null (with a warning in the log) when no plug-in registered that
   *  class. Give it back with DestroyExecutableExtension. */
  QObject * CreateExecutableExtension(const QString & propertyName = QStringLiteral("class")) const;
  /** As above, as a `T`; an object of another type is given back at once and null returned. */
  template <class T>
  T * CreateExecutableExtension(const QString & propertyName = QStringLiteral("class")) const
  {
    QObject * object = CreateExecutableExtension(propertyName);
    T * typed = qobject_cast<T *>(object);
    if (object && !typed)
    {
      DestroyExecutableExtension(object, propertyName);
    }
    return typed;
  }
  /** Gives an object made by CreateExecutableExtension back to its class's destroy function. */
  void DestroyExecutableExtension(QObject * object, const QString & propertyName = QStringLiteral("class")) const;

  // For the reader.
  void AppendValue(const QString & text) { m_Value += text; }
  void TrimValue() { m_Value = m_Value.trimmed(); }
  /** Adds a child; this element must be held by a counted pointer. */
  void AddChild(const ConfigurationElement::Pointer & child);
  void SetDeclaringExtension(Extension * extension);

private:
  QString m_Name;
  QList<QPair<QString, QString>> m_Attributes;
  QString m_Contributor;
  QString m_Value;
  QList<ConfigurationElement::Pointer> m_Children;
  WeakPointer<ConfigurationElement> m_Parent;
  Extension * m_Extension = nullptr;
};

} // namespace sylv

#endif
