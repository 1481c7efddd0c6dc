/*
 * Declares the plug-in's entry point: Qt loads the class through its metadata, and the framework
 * calls start, which registers the view, and stop.
 */
#ifndef orvaUGVisualizationPluginActivator_h
#define orvaUGVisualizationPluginActivator_h

#include "zorbPluginActivator.h"

namespace orva
{

/** Registers the unstructured-grid visualisation view. */
class PluginActivator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_gui_qt_ugvisualization")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;
};

} // namespace orva

#endif
