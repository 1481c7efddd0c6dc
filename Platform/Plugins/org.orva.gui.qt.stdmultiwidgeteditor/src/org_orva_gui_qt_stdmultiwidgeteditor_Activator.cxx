/*
 * Registers the render window editor as an extension type at plug-in start, so that its instances
 * are created by the workbench and deleted through DestroyExtensionObject.
 */
#include "org_orva_gui_qt_stdmultiwidgeteditor_Activator.h"

#include "QorvaStdMultiWidgetEditor.h"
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

void org_orva_gui_qt_stdmultiwidgeteditor_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<QorvaStdMultiWidgetEditor>(DestroyExtensionObject);
}

void org_orva_gui_qt_stdmultiwidgeteditor_Activator::stop(zorbPluginContext *) {}

} // namespace orva
