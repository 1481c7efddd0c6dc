#ifndef org_orva_gui_qt_common_legacy_Activator_h
#define org_orva_gui_qt_common_legacy_Activator_h

#include "zorbPluginActivator.h"

namespace orva
{

/** The common plug-in of the older views contributes nothing of its own; views on
 *  QorvaFunctionality require it so that they start after the services they use. */
class org_orva_gui_qt_common_legacy_Activator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_gui_qt_common_legacy")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext *) override {}
  void stop(zorbPluginContext *) override {}
};

} // namespace orva

#endif
