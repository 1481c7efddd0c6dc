#ifndef orvaPluginActivator_h
#define orvaPluginActivator_h

#include "zorbPluginActivator.h"

namespace orva
{

/** The imaging platform's job plug-in contributes no classes: its library brings
 *  orva::DataStorageAccessRule, and it requires the job plug-in so that it starts after the job
 *  manager exists. */
class PluginActivator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_core_jobs")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext *) override {}
  void stop(zorbPluginContext *) override {}
};

} // namespace orva

#endif
