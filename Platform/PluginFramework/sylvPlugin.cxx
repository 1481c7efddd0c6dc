#include "sylvPlugin.h"

#include "sylvIPreferencesService.h"
#include "zorbPluginContext.h"

namespace sylv
{

Plugin::Plugin(QObject * parent)
  : QObject(parent)
{
}

Plugin::~Plugin() = default;

void Plugin::start(zorbPluginContext * context)
{
  m_Context = context;
}

void Plugin::stop(zorbPluginContext *)
{
  m_Context = nullptr;
}

QSharedPointer<zorbPlugin> Plugin::GetPlugin() const
{
  return m_Context ? m_Context->getPlugin() : QSharedPointer<zorbPlugin>();
}

IPreferencesService * Plugin::GetPreferencesService() const
{
  if (!m_Context)
  {
    return nullptr;
  }
  const zorbServiceReference reference = m_Context->getServiceReference<IPreferencesService>();
  if (!reference)
  {
    return nullptr;
  }
  // The service lives as long as the framework runs; the use is given back at once.
  IPreferencesService * service = m_Context->getService<IPreferencesService>(reference);
  m_Context->ungetService(reference);
  return service;
}

} // namespace sylv
