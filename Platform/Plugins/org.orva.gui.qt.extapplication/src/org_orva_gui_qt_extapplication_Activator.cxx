/*
 * Registers the application and its default perspective as extension types at plug-in start; both
 * are deleted through one helper, which can treat them alike because QObject's destructor is
 * virtual.
 */
#include "org_orva_gui_qt_extapplication_Activator.h"

#include "QorvaExtApplication.h"
#include "QorvaExtDefaultPerspective.h"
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

void org_orva_gui_qt_extapplication_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<QorvaExtApplication>(DestroyExtensionObject);
  sylv::RegisterExtensionType<QorvaExtDefaultPerspective>(DestroyExtensionObject);
}

void org_orva_gui_qt_extapplication_Activator::stop(zorbPluginContext *) {}

} // namespace orva
