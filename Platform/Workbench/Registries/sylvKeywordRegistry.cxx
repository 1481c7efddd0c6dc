/*
 * Groups keyword labels by id in one pass over the extension registry, then answers lookups from
 * that table.
 */
#include "sylvKeywordRegistry.h"

#include "sylvExtensionPointIds.h"

namespace sylv
{

KeywordRegistry::KeywordRegistry(const ExtensionRegistry * extensions)
{
  if (!extensions)
  {
    return;
  }
  for (const ConfigurationElement::Pointer & keyword : extensions->GetConfigurationElementsFor(ExtensionPointIds::KEYWORDS))
  {
    if (keyword->GetName() == QLatin1String("keyword"))
    {
      // Elements that share an id append to one list: two elements for "a" labelled "x" and "y"
      // give "a" the labels x, y.
      m_Labels[keyword->GetAttribute(QStringLiteral("id"))] << keyword->GetAttribute(QStringLiteral("label"));
    }
  }
}

QStringList KeywordRegistry::GetLabels(const QStringList & ids) const
{
  QStringList labels;
  for (const QString & id : ids)
  {
    labels << m_Labels.value(id);
  }
  return labels;
}

} // namespace sylv
