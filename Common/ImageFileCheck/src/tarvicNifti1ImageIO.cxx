#include "tarvicNifti1ImageIO.h"

#include "tarvicNiftiHeaderCheck.h"
#include "tarvicNiftiValueTypes.h"

namespace tarvic
{

void Nifti1ImageIO::ReadImageInformation()
{
  Superclass::ReadImageInformation();
  imagecheck::NiftiHeaderFields header;
  if (!imagecheck::ReadNiftiHeaderFields(GetFileName(), header) || !header.nifti || header.sclSlope != 0.0)
  {
    return;
  }
  // ITK scales into floating point what it takes for scaled: the values go back to their stored type.
  const imagecheck::NiftiValueType type = imagecheck::NiftiValueTypeOf(header.datatype);
  SetRescaleSlope(1.0);
  SetRescaleIntercept(0.0);
  if (type.known && GetPixelType() == itk::IOPixelEnum::SCALAR)
  {
    SetComponentType(type.component);
  }
}

} // namespace tarvic
