#ifndef org_sylvar_core_jobs_Activator_h
#define org_sylvar_core_jobs_Activator_h

#include "zorbPluginActivator.h"

namespace sylv
{

/** The job plug-in contributes no classes: loading its library makes the job manager, and the
 *  plug-ins that schedule jobs require it so that they start after it. */
class org_sylvar_core_jobs_Activator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_sylvar_core_jobs")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext *) override {}
  void stop(zorbPluginContext *) override {}
};

} // namespace sylv

#endif
