#include "orvaPluginActivator.h"

namespace
{

zorbPluginContext * pluginContext = nullptr;

} // namespace

namespace orva
{

void PluginActivator::start(zorbPluginContext * context)
{
  // The view registers here, by the class name plugin.xml gives it, once it exists.
  pluginContext = context;
}

void PluginActivator::stop(zorbPluginContext *)
{
  pluginContext = nullptr;
}

zorbPluginContext * PluginActivator::GetPluginContext()
{
  return pluginContext;
}

} // namespace orva
