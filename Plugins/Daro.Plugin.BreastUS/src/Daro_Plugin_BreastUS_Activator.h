/*
 * Declares the plugin's entry point, a Qt plugin object whose start registers the view's extension
 * type and whose stop does nothing.
 */
#ifndef Daro_Plugin_BreastUS_Activator_h
#define Daro_Plugin_BreastUS_Activator_h

#include "zorbPluginActivator.h"

namespace orva
{

/** Registers the breast ultrasound view. */
class Daro_Plugin_BreastUS_Activator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "Daro_Plugin_BreastUS")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;
};

} // namespace orva

#endif
