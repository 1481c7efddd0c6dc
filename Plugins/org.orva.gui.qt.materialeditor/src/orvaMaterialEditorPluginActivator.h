/*
 * Declares the plug-in's entry point as a QObject with Qt plug-in metadata, so that Qt's plug-in
 * loader can create it and query its activator interface.
 */
#ifndef orvaMaterialEditorPluginActivator_h
#define orvaMaterialEditorPluginActivator_h

#include "zorbPluginActivator.h"

namespace orva
{

/** Registers the surface material editor. */
class MaterialEditorPluginActivator : public QObject, public zorbPluginActivator
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org_orva_gui_qt_materialeditor")
  Q_INTERFACES(zorbPluginActivator)

public:
  void start(zorbPluginContext * context) override;
  void stop(zorbPluginContext * context) override;
};

} // namespace orva

#endif
