/*
 * Registers the breast ultrasound view class with the workbench when the plugin starts, together
 * with a function that deletes an extension object.
 */
#include "Daro_Plugin_BreastUS_Activator.h"

#include "DaroBreastUS.h"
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

void Daro_Plugin_BreastUS_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<DaroBreastUS>(DestroyExtensionObject);
}

void Daro_Plugin_BreastUS_Activator::stop(zorbPluginContext *) {}

} // namespace orva
