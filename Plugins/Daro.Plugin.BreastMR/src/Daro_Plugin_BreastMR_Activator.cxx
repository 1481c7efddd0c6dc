/*
 * Registers the DaroBreastMR view type when the plug-in starts, together with a function that
 * destroys its objects by plain delete.
 */
#include "Daro_Plugin_BreastMR_Activator.h"

#include "DaroBreastMR.h"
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

void Daro_Plugin_BreastMR_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<DaroBreastMR>(DestroyExtensionObject);
}

void Daro_Plugin_BreastMR_Activator::stop(zorbPluginContext *) {}

} // namespace orva
