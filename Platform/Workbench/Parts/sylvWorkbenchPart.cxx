/*
 * Fills a part's name, icon and tool tip from its plugin.xml element, which it also keeps for
 * GetConfigurationElement.
 */
#include "sylvWorkbenchPart.h"

#include "sylvPluginResources.h"

namespace sylv
{

WorkbenchPart::WorkbenchPart() = default;

WorkbenchPart::~WorkbenchPart() = default;

void WorkbenchPart::SetInitializationData(const ConfigurationElement::Pointer & config, const QString &,
                                          const Object::Pointer &)
{
  m_Config = config;
  if (!config)
  {
    return;
  }
  m_PartName = config->GetAttribute(QStringLiteral("name"));
  m_Icon = PluginResources::Icon(config->GetContributor(), config->GetAttribute(QStringLiteral("icon")));
  const QList<ConfigurationElement::Pointer> descriptions = config->GetChildren(QStringLiteral("description"));
  // Only the first description counts; without one the tool tip keeps its previous value.
  if (!descriptions.isEmpty())
  {
    m_ToolTip = descriptions.first()->GetValue();
  }
}

} // namespace sylv
