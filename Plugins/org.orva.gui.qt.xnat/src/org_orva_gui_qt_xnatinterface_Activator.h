#ifndef org_orva_gui_qt_xnatinterface_Activator_h
#define org_orva_gui_qt_xnatinterface_Activator_h

#include "nubModuleContext.h"
#include "zorbPluginActivator.h"

namespace orva
{

/** The XNAT plug-in's entry: keeps the plug-in's two contexts for its classes (null before start
 *  and after stop) and registers the classes its plugin.xml names. Stopping ends a session still
 *  open (on the server too) while the application can still send the request. */
class org_orva_gui_qt_xnatinterface_Activator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_gui_qt_xnatinterface")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;

  /** The context given to start: the plug-in's data folder and the platform's services. */
  static zorbPluginContext * GetPluginContext();
  /** The service module of this library ("org_orva_gui_qt_xnat"), through which the XNAT session
   *  is registered, looked up and tracked. */
  static nub::ModuleContext * GetXnatModuleContext();
};

} // namespace orva

#endif
