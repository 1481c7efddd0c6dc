/*
 * Registers the general preference page as an extension type at plug-in start, together with a
 * function that deletes the object it is given.
 */
#include "org_sylvar_ui_qt_Activator.h"

#include "sylvGeneralPreferencePage.h"
#include "sylvRegisterExtensionType.h"

namespace
{

void DestroyExtensionObject(QObject * object)
{
  delete object;
}

} // namespace

namespace sylv
{

void org_sylvar_ui_qt_Activator::start(zorbPluginContext *)
{
  RegisterExtensionType<GeneralPreferencePage>(DestroyExtensionObject);
}

void org_sylvar_ui_qt_Activator::stop(zorbPluginContext *) {}

} // namespace sylv
