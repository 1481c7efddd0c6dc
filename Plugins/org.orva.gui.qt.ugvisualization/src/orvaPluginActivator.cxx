/*
 * Registers the view class with the workbench when the plug-in starts, together with the function
 * that deletes its instances.
 */
#include "orvaPluginActivator.h"

#include "QorvaUGVisualizationView.h"
#include "sylvRegisterExtensionType.h"

namespace
{

void DestroyExtensionObject(QObject * object)
{
  delete object;
}

} // namespace

namespace orva
{

void PluginActivator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<QorvaUGVisualizationView>(DestroyExtensionObject);
}

void PluginActivator::stop(zorbPluginContext *) {}

} // namespace orva
