#ifndef QorvaDiffusionApplicationPlugin_h
#define QorvaDiffusionApplicationPlugin_h

#include "sylvAbstractUIZORBPlugin.h"

/** The activator of the diffusion application: registers the application, its welcome intro and
 *  its welcome perspective, and points the help system at the plug-in's help home page. The one
 *  activator of the process is reachable through Instance, its context through Context. */
class QorvaDiffusionApplicationPlugin : public sylv::AbstractUIZORBPlugin
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_gui_qt_diffusionimagingapp")

public:
  /** Configuration of the help system that receives the home page. */
  static const QString HELP_CONFIGURATION_PID;
  /** The help home page of the plug-in. */
  static const QString HELP_HOME_PAGE;

  QorvaDiffusionApplicationPlugin();
  ~QorvaDiffusionApplicationPlugin() override;

  void start(zorbPluginContext * context) override;

  /** The activator; null before the plug-in's entry point made it. */
  static QorvaDiffusionApplicationPlugin * Instance();
  /** The context given to start; null before start and after stop. */
  zorbPluginContext * Context() const;

private:
  /** Stores the help home page through the configuration service; false when there is none. */
  bool SetHelpHomePage(zorbPluginContext * context);

  static QorvaDiffusionApplicationPlugin * s_Instance;
};

#endif
