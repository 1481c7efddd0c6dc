/*
 * Gives a plug-in's activator access to the running workbench and to its own preferences node.
 * Both are looked up anew on each call, so a null result may change once the plug-in or workbench
 * has started.
 */
#include "sylvAbstractUIZORBPlugin.h"

#include "sylvIPreferencesService.h"
#include "sylvWorkbench.h"
#include "zorbPlugin.h"

namespace sylv
{

AbstractUIZORBPlugin::AbstractUIZORBPlugin(QObject * parent)
  : Plugin(parent)
{
}

AbstractUIZORBPlugin::~AbstractUIZORBPlugin() = default;

IWorkbench * AbstractUIZORBPlugin::GetWorkbench() const
{
  return Workbench::GetInstance();
}

IPreferences::Pointer AbstractUIZORBPlugin::GetPreferences() const
{
  IPreferencesService * service = GetPreferencesService();
  QSharedPointer<zorbPlugin> plugin = GetPlugin();
  if (!service || !plugin)
  {
    return IPreferences::Pointer();
  }
  return service->GetSystemPreferences()->Node(plugin->getSymbolicName());
}

} // namespace sylv
