#include "org_orva_gui_qt_xnatinterface_Activator.h"

#include "QorvaUploadToXNATAction.h"
#include "QorvaXnatConnectionPreferencePage.h"
#include "QorvaXnatSessionRegistrar.h"
#include "QorvaXnatTreeBrowserView.h"

#include "nubGetModuleContext.h"
#include "sylvRegisterExtensionType.h"

namespace
{

zorbPluginContext * s_PluginContext = nullptr;
nub::ModuleContext * s_ModuleContext = nullptr;

void DestroyExtensionObject(QObject * object)
{
  delete object;
}

} // namespace

namespace orva
{

void org_orva_gui_qt_xnatinterface_Activator::start(zorbPluginContext * context)
{
  s_PluginContext = context;
  s_ModuleContext = nub::GetModuleContext();
  sylv::RegisterExtensionType<QorvaXnatTreeBrowserView>(DestroyExtensionObject);
  sylv::RegisterExtensionType<QorvaXnatConnectionPreferencePage>(DestroyExtensionObject);
  sylv::RegisterExtensionType<QorvaUploadToXNATAction>(DestroyExtensionObject);
}

void org_orva_gui_qt_xnatinterface_Activator::stop(zorbPluginContext *)
{
  // The session must end while the event loop and the registry are still there: later, at the
  // end of the process, neither the request to the server nor the unregistration could run.
  QorvaXnatSessionRegistrar::Instance().DisposeSession();
  s_PluginContext = nullptr;
  s_ModuleContext = nullptr;
}

zorbPluginContext * org_orva_gui_qt_xnatinterface_Activator::GetPluginContext()
{
  return s_PluginContext;
}

nub::ModuleContext * org_orva_gui_qt_xnatinterface_Activator::GetXnatModuleContext()
{
  return s_ModuleContext;
}

} // namespace orva
