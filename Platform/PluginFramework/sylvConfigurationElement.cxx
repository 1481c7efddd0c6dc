/*
 * Holds one plugin.xml element as a node of a tree, answers questions about its attributes and
 * children, and turns a class name held in an attribute into an object. The tree must be complete
 * before SetDeclaringExtension passes the extension down from the top, since a child added later
 * does not get it from AddChild.
 */
#include "sylvConfigurationElement.h"

#include "sylvExtensionType.h"

namespace sylv
{

ConfigurationElement::ConfigurationElement(const QString & name, const QList<QPair<QString, QString>> & attributes,
                                           const QString & contributor)
  : m_Name(name)
  , m_Attributes(attributes)
  , m_Contributor(contributor)
{
}

QString ConfigurationElement::GetAttribute(const QString & name) const
{
  // With a repeated name the first one in the list wins.
  for (const auto & attribute : m_Attributes)
  {
    if (attribute.first == name)
    {
      return attribute.second;
    }
  }
  return QString();
}

QStringList ConfigurationElement::GetAttributeNames() const
{
  QStringList names;
  for (const auto & attribute : m_Attributes)
  {
    names << attribute.first;
  }
  return names;
}

QList<ConfigurationElement::Pointer> ConfigurationElement::GetChildren(const QString & name) const
{
  QList<ConfigurationElement::Pointer> children;
  for (const ConfigurationElement::Pointer & child : m_Children)
  {
    if (child->GetName() == name)
    {
      children << child;
    }
  }
  return children;
}

QObject * ConfigurationElement::CreateExecutableExtension(const QString & propertyName) const
{
  return ExtensionType::create(GetAttribute(propertyName));
}

void ConfigurationElement::DestroyExecutableExtension(QObject * object, const QString & propertyName) const
{
  // The class is looked up again from the attribute, so propertyName must be the one the object
  // was created with.
  ExtensionType::destroy(ExtensionType::type(GetAttribute(propertyName)), object);
}

void ConfigurationElement::AddChild(const ConfigurationElement::Pointer & child)
{
  // The link upwards is weak and the one downwards counted, so parent and child do not keep each
  // other alive.
  child->m_Parent = ConfigurationElement::Pointer(this);
  m_Children << child;
}

void ConfigurationElement::SetDeclaringExtension(Extension * extension)
{
  m_Extension = extension;
  for (const ConfigurationElement::Pointer & child : m_Children)
  {
    child->SetDeclaringExtension(extension);
  }
}

} // namespace sylv
