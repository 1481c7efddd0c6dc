/*
 * Describes a view from one of two sources: an extension element, whose attributes and children
 * are read once, or an id and label with a factory function. CreateView hides the difference from
 * callers by using the factory when there is one and the element otherwise.
 */
#include "sylvViewDescriptor.h"

#include "sylvExtensionObjects.h"
#include "sylvPluginResources.h"

namespace sylv
{

ViewDescriptor::ViewDescriptor(const ConfigurationElement::Pointer & element, const KeywordRegistry & keywords)
  : m_Element(element)
  , m_Id(element->GetAttribute(QStringLiteral("id")))
  , m_Label(element->GetAttribute(QStringLiteral("name")))
  , m_PluginId(element->GetContributor())
{
  m_Icon = PluginResources::Icon(m_PluginId, element->GetAttribute(QStringLiteral("icon")));
  const QString category = element->GetAttribute(QStringLiteral("category"));
  if (!category.isEmpty())
  {
    // Empty parts are dropped, so "/a//b" gives the path a, b.
    m_CategoryPath = category.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  }
  for (const ConfigurationElement::Pointer & child : element->GetChildren())
  {
    if (child->GetName() == QLatin1String("description"))
    {
      // With several description children the last one wins.
      m_Description = child->GetValue();
    }
    else if (child->GetName().compare(QLatin1String("keywordReference"), Qt::CaseInsensitive) == 0)
    {
      m_Keywords << child->GetAttribute(QStringLiteral("id"));
    }
  }
  // Resolved after the loop, once the keyword ids of all children are collected.
  m_KeywordLabels = keywords.GetLabels(m_Keywords);
}

ViewDescriptor::ViewDescriptor(const QString & id, const QString & label, std::function<IViewPart::Pointer()> factory)
  : m_Factory(std::move(factory))
  , m_Id(id)
  , m_Label(label)
{
}

IViewPart::Pointer ViewDescriptor::CreateView()
{
  if (m_Factory)
  {
    return m_Factory();
  }
  return ExtensionObjects::Create<IViewPart>(m_Element, "view");
}

} // namespace sylv
