/*
 * Registers the femur view type when the plug-in starts, handing over the function that deletes
 * its objects; stopping does nothing further.
 */
#include "Daro_Plugin_Femur_Activator.h"

#include "DaroFemurPlugin.h"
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

void Daro_Plugin_Femur_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<DaroFemurPlugin>(DestroyExtensionObject);
}

void Daro_Plugin_Femur_Activator::stop(zorbPluginContext *) {}

} // namespace orva
