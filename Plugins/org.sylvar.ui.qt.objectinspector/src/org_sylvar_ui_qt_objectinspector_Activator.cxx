/*
 * On plug-in start, registers ObjectBrowserView as an extension type, with a plain delete as the
 * function that destroys its objects; stopping undoes nothing.
 */
#include "org_sylvar_ui_qt_objectinspector_Activator.h"

#include "sylvObjectBrowserView.h"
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

void org_sylvar_ui_qt_objectinspector_Activator::start(zorbPluginContext *)
{
  RegisterExtensionType<ObjectBrowserView>(DestroyExtensionObject);
}

void org_sylvar_ui_qt_objectinspector_Activator::stop(zorbPluginContext *) {}

} // namespace sylv
