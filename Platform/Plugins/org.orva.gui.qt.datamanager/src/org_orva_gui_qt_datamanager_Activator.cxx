/*
 * Registers the data manager view as an extension type when the plug-in starts, together with the
 * function through which its instances are deleted.
 */
#include "org_orva_gui_qt_datamanager_Activator.h"

#include "QorvaDataManagerView.h"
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

void org_orva_gui_qt_datamanager_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<QorvaDataManagerView>(DestroyExtensionObject);
}

void org_orva_gui_qt_datamanager_Activator::stop(zorbPluginContext *) {}

} // namespace orva
