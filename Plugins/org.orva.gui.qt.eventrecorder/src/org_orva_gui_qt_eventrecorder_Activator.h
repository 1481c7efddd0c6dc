/*
 * Declares the plug-in's entry object, a QObject whose macros let Qt's plug-in loader identify it
 * and cast it to the activator interface.
 */
#ifndef org_orva_gui_qt_eventrecorder_Activator_h
#define org_orva_gui_qt_eventrecorder_Activator_h

#include "zorbPluginActivator.h"

namespace orva
{

/** Registers the interaction event recorder view. */
class org_orva_gui_qt_eventrecorder_Activator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_gui_qt_eventrecorder")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;
};

} // namespace orva

#endif
