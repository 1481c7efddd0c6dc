/*
 * Registers the foot view when the plug-in starts and gives the registry a deleter that frees it
 * through QObject's virtual destructor.
 */
#include "Daro_Plugin_Foot_Activator.h"

#include "DaroMedicalFoot.h"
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

void Daro_Plugin_Foot_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<DaroMedicalFoot>(DestroyExtensionObject);
}

void Daro_Plugin_Foot_Activator::stop(zorbPluginContext *) {}

} // namespace orva
