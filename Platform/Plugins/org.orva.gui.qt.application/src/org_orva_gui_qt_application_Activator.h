#ifndef org_orva_gui_qt_application_Activator_h
#define org_orva_gui_qt_application_Activator_h

#include "zorbPluginActivator.h"
#include "zorbServiceRegistration.h"

#include <memory>

namespace sylv
{
class IWorkbench;
}

namespace orva
{

class DataStorageService;

/** Registers the workbench's data-storage service ("org.orva.service.IDataStorageService", with
 *  the one default storage) while the plug-in runs, and loads the files given on the command line
 *  (orva::BaseApplication) into it when the workbench has started. */
class org_orva_gui_qt_application_Activator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_gui_qt_application")
  Q_INTERFACES(zorbPluginActivator)

public:
  org_orva_gui_qt_application_Activator();
  ~org_orva_gui_qt_application_Activator() override;

  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;

private:
  void WorkbenchStarted(sylv::IWorkbench * workbench);

  std::unique_ptr<DataStorageService> m_Service;
  zorbServiceRegistration m_Registration;
};

} // namespace orva

#endif
