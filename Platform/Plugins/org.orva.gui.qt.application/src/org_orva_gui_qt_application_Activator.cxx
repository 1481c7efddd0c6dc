/*
 * Ties the data-storage service to the life of the plug-in and loads the files to open once the
 * workbench is up. start creates and registers the service and then listens for the workbench;
 * stop undoes this. WorkbenchStarted connects the two, as it loads into the storage of the service
 * held here.
 */
#include "org_orva_gui_qt_application_Activator.h"

#include "QorvaIOUtil.h"
#include "orvaBaseApplication.h"
#include "orvaDataStorageService.h"
#include "orvaRenderingManager.h"
#include "sylvIWorkbench.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvPlatformUI.h"
#include "zorbPluginContext.h"

namespace orva
{

org_orva_gui_qt_application_Activator::org_orva_gui_qt_application_Activator() = default;

org_orva_gui_qt_application_Activator::~org_orva_gui_qt_application_Activator() = default;

void org_orva_gui_qt_application_Activator::start(zorbPluginContext * context)
{
  m_Service.reset(new DataStorageService());
  m_Registration = context->registerService<IDataStorageService>(m_Service.get());
  sylv::PlatformUI::WorkbenchStarted().AddListener(
    sylv::MessageDelegate1<org_orva_gui_qt_application_Activator, sylv::IWorkbench *>(
      this, &org_orva_gui_qt_application_Activator::WorkbenchStarted));
}

void org_orva_gui_qt_application_Activator::stop(zorbPluginContext *)
{
  // Removal goes by an equal delegate, so object and method must be the same as in start.
  sylv::PlatformUI::WorkbenchStarted().RemoveListener(
    sylv::MessageDelegate1<org_orva_gui_qt_application_Activator, sylv::IWorkbench *>(
      this, &org_orva_gui_qt_application_Activator::WorkbenchStarted));
  if (m_Registration)
  {
    // The registration was given a plain pointer to the service, so it is withdrawn before the
    // service is deleted.
    m_Registration.unregister();
  }
  m_Registration = zorbServiceRegistration();
  m_Service.reset();
}

void org_orva_gui_qt_application_Activator::WorkbenchStarted(sylv::IWorkbench * workbench)
{
  const QStringList files = BaseApplication::TakeFilesToOpen();
  IDataStorageReference::Pointer storage = m_Service ? m_Service->GetActiveDataStorage() : IDataStorageReference::Pointer();
  if (files.isEmpty() || !storage)
  {
    return;
  }
  sylv::IWorkbenchWindow::Pointer window = workbench->GetActiveWorkbenchWindow();
  // Without an active window or shell the parent is null.
  QWidget * parent = window && window->GetShell() ? window->GetShell()->GetControl() : nullptr;
  // The views are fitted only when something was loaded.
  if (QorvaIOUtil::Load(files, *storage->GetDataStorage(), parent)->Size() > 0)
  {
    RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(storage->GetDataStorage());
  }
}

} // namespace orva
