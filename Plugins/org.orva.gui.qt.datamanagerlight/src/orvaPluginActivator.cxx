/*
 * Registers the class of the light data manager view as an extension type when the plug-in starts,
 * paired with the function that deletes its objects.
 */
#include "orvaPluginActivator.h"

#include "QorvaDataManagerLightView.h"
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
  sylv::RegisterExtensionType<QorvaDataManagerLightView>(DestroyExtensionObject);
}

void PluginActivator::stop(zorbPluginContext *) {}

} // namespace orva
