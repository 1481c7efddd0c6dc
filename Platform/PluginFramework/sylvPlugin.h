#ifndef sylvPlugin_h
#define sylvPlugin_h

#include "zorbPluginActivator.h"

#include <QObject>
#include <QSharedPointer>

class zorbPlugin;

namespace sylv
{

class IPreferencesService;

/** A base for activators that keeps the plug-in's context between `start` and `stop` and reaches
 *  the framework's services through it. Subclasses that override start or stop call these. */
class Plugin : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_INTERFACES(zorbPluginActivator)

public:
  explicit Plugin(QObject * parent = nullptr);
  ~Plugin() override;

  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;

  /** The context given to start; null before start and after stop. */
  zorbPluginContext * GetPluginContext() const { return m_Context; }
  QSharedPointer<zorbPlugin> GetPlugin() const;
  /** The preferences service of the framework; null when not started or not registered. */
  IPreferencesService * GetPreferencesService() const;

private:
  zorbPluginContext * m_Context = nullptr;
};

} // namespace sylv

#endif
