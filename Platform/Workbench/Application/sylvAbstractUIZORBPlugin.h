#ifndef sylvAbstractUIZORBPlugin_h
#define sylvAbstractUIZORBPlugin_h

#include "sylvIPreferences.h"
#include "sylvPlugin.h"

namespace sylv
{

class IWorkbench;

/** A base for the activators of plug-ins that contribute to the workbench: sylv::Plugin (context
 *  and preferences service between start and stop) plus the ways to the workbench and to the
 *  plug-in's own preferences. */
class AbstractUIZORBPlugin : public Plugin
{
  Q_OBJECT

public:
  explicit AbstractUIZORBPlugin(QObject * parent = nullptr);
  ~AbstractUIZORBPlugin() override;

  /** The running workbench; null while none runs. */
  IWorkbench * GetWorkbench() const;
  /** The node of the system preferences named after the plug-in's symbolic name; null before
   *  start, after stop, or without a preferences service. */
  IPreferences::Pointer GetPreferences() const;
};

} // namespace sylv

#endif
