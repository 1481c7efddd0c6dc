#ifndef zorbPluginActivator_h
#define zorbPluginActivator_h

#include <QObject>

class zorbPluginContext;

/** The entry of a plug-in: one object per plug-in library (its Qt plug-in instance, a QObject that
 *  declares this interface with Q_INTERFACES). The framework calls `start` once, before any class
 *  of the plug-in is created, and `stop` when it stops the plug-in. What `start` throws is logged
 *  and leaves the plug-in (and the plug-ins that require it) not started. */
class zorbPluginActivator
{
public:
  virtual ~zorbPluginActivator() = default;
  virtual void start(zorbPluginContext * context) = 0;
  virtual void stop(zorbPluginContext * context) = 0;
};

Q_DECLARE_INTERFACE(zorbPluginActivator, "org.plexara.pluginfw.pluginactivator")

#endif
