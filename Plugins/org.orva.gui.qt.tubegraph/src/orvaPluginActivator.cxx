/*
 * Registers the tube graph view with the workbench when the plugin starts, and keeps the plugin
 * context for other code until it stops.
 */
#include "orvaPluginActivator.h"

#include "QorvaTubeGraphView.h"
#include "sylvRegisterExtensionType.h"

namespace
{

zorbPluginContext * pluginContext = nullptr;

void DestroyExtensionObject(QObject * object)
{
  delete object;
}

} // namespace

namespace orva
{

void PluginActivator::start(zorbPluginContext * context)
{
  sylv::RegisterExtensionType<QorvaTubeGraphView>(DestroyExtensionObject);
  pluginContext = context;
}

void PluginActivator::stop(zorbPluginContext *)
{
  pluginContext = nullptr;
}

// Null before start and after stop.
zorbPluginContext * PluginActivator::GetPluginContext()
{
  return pluginContext;
}

} // namespace orva
