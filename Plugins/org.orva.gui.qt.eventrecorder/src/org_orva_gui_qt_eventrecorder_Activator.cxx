/*
 * Registers the view's class when the plug-in starts, together with a local function that deletes
 * objects of that class; stopping does nothing further.
 */
#include "org_orva_gui_qt_eventrecorder_Activator.h"

#include "InteractionEventRecorder.h"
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

void org_orva_gui_qt_eventrecorder_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<InteractionEventRecorder>(DestroyExtensionObject);
}

void org_orva_gui_qt_eventrecorder_Activator::stop(zorbPluginContext *) {}

} // namespace orva
