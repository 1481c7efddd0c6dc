/*
 * Declares the Qt plug-in class through which the framework starts and stops this plug-in; QObject
 * has to stay the first base, as moc requires it.
 */
#ifndef org_sylvar_ui_qt_objectinspector_Activator_h
#define org_sylvar_ui_qt_objectinspector_Activator_h

#include "zorbPluginActivator.h"

namespace sylv
{

/** Registers the object browser view. */
class org_sylvar_ui_qt_objectinspector_Activator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_sylvar_ui_qt_objectinspector")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;
};

} // namespace sylv

#endif
