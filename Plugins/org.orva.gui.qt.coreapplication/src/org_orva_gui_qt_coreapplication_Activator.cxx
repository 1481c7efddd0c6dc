/*
 * Makes the application and the perspective known to the extension system when the plug-in starts.
 * Both are registered with the same destroy function, so their objects are deleted by code of this
 * plug-in.
 */
#include "org_orva_gui_qt_coreapplication_Activator.h"

#include "QorvaCoreApplication.h"
#include "QorvaDefaultPerspective.h"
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

void org_orva_gui_qt_coreapplication_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<QorvaCoreApplication>(DestroyExtensionObject);
  sylv::RegisterExtensionType<QorvaDefaultPerspective>(DestroyExtensionObject);
}

void org_orva_gui_qt_coreapplication_Activator::stop(zorbPluginContext *) {}

} // namespace orva
