#ifndef tarvicNiftiValueTypes_h
#define tarvicNiftiValueTypes_h

#include <itkImageIOBase.h>

namespace tarvic
{
namespace imagecheck
{

/** How ITK holds the voxels of a NIfTI datatype: the type of one stored value, the kind of voxel
 *  and the values per voxel. */
struct NiftiValueType
{
  bool known = false;
  itk::IOComponentEnum component = itk::IOComponentEnum::UNKNOWNCOMPONENTTYPE;
  itk::IOPixelEnum pixel = itk::IOPixelEnum::SCALAR;
  unsigned components = 1;
};

/** The types ITK's reader of NIfTI-1 files gives each datatype code (scalars of 8 to 64 bits,
 *  integer or real, RGB, RGBA and complex); not `known` for any other code. */
NiftiValueType NiftiValueTypeOf(int datatype);

} // namespace imagecheck
} // namespace tarvic

#endif
