#ifndef org_orva_gui_qt_ext_Activator_h
#define org_orva_gui_qt_ext_Activator_h

#include "zorbPluginActivator.h"

namespace orva
{

/** The extended workbench contributes nothing of its own; applications built on its window
 *  advisor require it. */
class org_orva_gui_qt_ext_Activator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_gui_qt_ext")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext *) override {}
  void stop(zorbPluginContext *) override {}
};

} // namespace orva

#endif
