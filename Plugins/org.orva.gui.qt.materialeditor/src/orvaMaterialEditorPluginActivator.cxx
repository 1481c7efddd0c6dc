/*
 * Registers the material editor's view class when the plug-in starts, together with the function
 * that deletes its instances; stopping does nothing.
 */
#include "orvaMaterialEditorPluginActivator.h"

#include "QorvaORVASurfaceMaterialEditorView.h"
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

void MaterialEditorPluginActivator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<QorvaORVASurfaceMaterialEditorView>(DestroyExtensionObject);
}

void MaterialEditorPluginActivator::stop(zorbPluginContext *) {}

} // namespace orva
