// The properties the platform's mappers read, given to nodes with their data (DefaultProperties),
// registered when the library loads.
#include "orvaDefaultProperties.h"
#include "orvaSurfaceMaterial.h"
#include "orvaUnstructuredGridVtkMapper3D.h"

namespace
{

const bool registered = [] {
  orva::DefaultProperties::Register("Surface", &orva::AddDefaultSurfaceMaterial);
  orva::DefaultProperties::Register("UnstructuredGrid", &orva::UnstructuredGridVtkMapper3D::SetDefaultProperties);
  return true;
}();

} // namespace
