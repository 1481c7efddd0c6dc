/*
 * Keeps an intro's site, title and icon, and passes widget building on to the subclass; mementos
 * are ignored, so nothing carries over between sessions.
 */
#include "sylvIntroPart.h"

#include "sylvPluginResources.h"

namespace sylv
{

IntroPart::IntroPart()
  : m_PartName(QStringLiteral("Welcome"))
{
}

IntroPart::~IntroPart() = default;

void IntroPart::Init(const IIntroSite::Pointer & site, const IMemento::Pointer &)
{
  m_Site = site;
}

void IntroPart::SaveState(const IMemento::Pointer &) {}

void IntroPart::SetInitializationData(const ConfigurationElement::Pointer & config, const QString &, const Object::Pointer &)
{
  if (!config)
  {
    return;
  }
  const QString label = config->GetAttribute(QStringLiteral("label"));
  // Without a label the "Welcome" from the constructor stays, whereas the icon is replaced either
  // way.
  if (!label.isEmpty())
  {
    m_PartName = label;
  }
  m_Icon = PluginResources::Icon(config->GetContributor(), config->GetAttribute(QStringLiteral("icon")));
}

QtIntroPart::QtIntroPart() = default;

void QtIntroPart::CreatePartControl(QWidget * parent)
{
  CreateViewControls(parent);
}

} // namespace sylv
