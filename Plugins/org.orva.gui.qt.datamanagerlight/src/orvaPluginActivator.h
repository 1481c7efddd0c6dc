/*
 * Declares the activator as a Qt plug-in: QObject is a base because the metadata and interface
 * macros need it, while start and stop override the activator interface.
 */
#ifndef orvaDataManagerLightPluginActivator_h
#define orvaDataManagerLightPluginActivator_h

#include "zorbPluginActivator.h"

namespace orva
{

/** Registers the light data manager. */
class PluginActivator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_gui_qt_datamanagerlight")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;
};

} // namespace orva

#endif
