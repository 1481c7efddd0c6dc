/*
 * Declares the plug-in's entry point: Qt's metadata and interface macros let a plug-in loader
 * create the object and cast it to zorbPluginActivator.
 */
#ifndef org_orva_gui_qt_aicpregistration_Activator_h
#define org_orva_gui_qt_aicpregistration_Activator_h

#include "zorbPluginActivator.h"

namespace orva
{

/** Registers the anisotropic ICP registration view. */
class org_orva_gui_qt_aicpregistration_Activator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_gui_qt_aicpregistration")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;
};

} // namespace orva

#endif
