/*
 * Hands the view's type to the extension registry when the plug-in starts, along with a function
 * that deletes objects through QObject's virtual destructor.
 */
#include "org_orva_gui_qt_aicpregistration_Activator.h"

#include "QorvaAICPRegistrationView.h"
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

void org_orva_gui_qt_aicpregistration_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<QorvaAICPRegistrationView>(DestroyExtensionObject);
}

void org_orva_gui_qt_aicpregistration_Activator::stop(zorbPluginContext *) {}

} // namespace orva
