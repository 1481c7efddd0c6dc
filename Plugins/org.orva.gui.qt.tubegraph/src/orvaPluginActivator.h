#ifndef orvaTubeGraphPluginActivator_h
#define orvaTubeGraphPluginActivator_h

#include "zorbPluginActivator.h"

namespace orva
{

/** The activator of the tube graph plug-in: registers the plug-in's classes that plugin.xml names
 *  and keeps the plug-in context while the plug-in runs. Hidden from other libraries: several
 *  plug-ins have an activator of this name. */
class Q_DECL_HIDDEN PluginActivator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_gui_qt_tubegraph")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;

  /** The context given to start; null before start and after stop. */
  static zorbPluginContext * GetPluginContext();
};

} // namespace orva

#endif
