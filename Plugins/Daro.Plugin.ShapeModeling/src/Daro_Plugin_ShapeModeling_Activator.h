/*
 * Declares the plug-in's entry point: the Qt macros let a plug-in loader create the object and
 * query it for the zorbPluginActivator interface.
 */
#ifndef Daro_Plugin_ShapeModeling_Activator_h
#define Daro_Plugin_ShapeModeling_Activator_h

#include "zorbPluginActivator.h"

namespace orva
{

/** Registers the shape-modelling view. */
class Daro_Plugin_ShapeModeling_Activator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "Daro_Plugin_ShapeModeling")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;
};

} // namespace orva

#endif
