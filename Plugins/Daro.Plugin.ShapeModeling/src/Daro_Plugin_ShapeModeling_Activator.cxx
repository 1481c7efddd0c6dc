/*
 * Registers the shape-modelling view at plug-in start, together with a deleter for the created
 * object; stop has nothing to undo.
 */
#include "Daro_Plugin_ShapeModeling_Activator.h"

#include "ShapeModeling.h"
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

void Daro_Plugin_ShapeModeling_Activator::start(zorbPluginContext *)
{
  sylv::RegisterExtensionType<ShapeModeling>(DestroyExtensionObject);
}

void Daro_Plugin_ShapeModeling_Activator::stop(zorbPluginContext *) {}

} // namespace orva
