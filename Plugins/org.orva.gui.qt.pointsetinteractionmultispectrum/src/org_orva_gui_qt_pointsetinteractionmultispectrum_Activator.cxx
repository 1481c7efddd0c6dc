/*
 * Registers the view class with the workbench when the plug-in starts, along with the function
 * that deletes an object of it; stopping has nothing to undo.
 */
#include "org_orva_gui_qt_pointsetinteractionmultispectrum_Activator.h"

#include "PointSetInteractionMultispectrum.h"
#include "sylvRegisterExtensionType.h"

namespace
{

void DestroyExtensionObject(QObject * object)
{
  delete object;
}

} // namespace

namespace orva
{

void org_orva_gui_qt_pointsetinteractionmultispectrum_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<PointSetInteractionMultispectrum>(DestroyExtensionObject);
}

void org_orva_gui_qt_pointsetinteractionmultispectrum_Activator::stop(zorbPluginContext *) {}

} // namespace orva
