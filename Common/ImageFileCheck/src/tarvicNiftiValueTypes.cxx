/*
 * Maps a NIfTI datatype code to the component type, kind of voxel and values per voxel that ITK
 * uses for it, in a single switch that keeps no state, so that a caller has to look at `known`
 * before it relies on the rest.
 */
#include "tarvicNiftiValueTypes.h"

namespace tarvic
{
namespace imagecheck
{

NiftiValueType NiftiValueTypeOf(int datatype)
{
  using Component = itk::IOComponentEnum;
  using Pixel = itk::IOPixelEnum;
  // Scalar codes name their component alone and take the defaults; the other codes give the kind
  // and the count together, as 1792 does with DOUBLE, COMPLEX and 2.
  const auto type = [](Component component, Pixel pixel = Pixel::SCALAR, unsigned components = 1) {
    NiftiValueType value;
    value.known = true;
    value.component = component;
    value.pixel = pixel;
    value.components = components;
    return value;
  };
  switch (datatype)
  {
    case 2:
      return type(Component::UCHAR);
    case 4:
      return type(Component::SHORT);
    case 8:
      return type(Component::INT);
    case 16:
      return type(Component::FLOAT);
    case 32:
      return type(Component::FLOAT, Pixel::COMPLEX, 2);
    case 64:
      return type(Component::DOUBLE);
    case 128:
      return type(Component::UCHAR, Pixel::RGB, 3);
    case 256:
      return type(Component::CHAR);
    case 512:
      return type(Component::USHORT);
    case 768:
      return type(Component::UINT);
    case 1024:
      return type(Component::LONG);
    case 1280:
      return type(Component::ULONG);
    case 1792:
      return type(Component::DOUBLE, Pixel::COMPLEX, 2);
    case 2304:
      return type(Component::UCHAR, Pixel::RGBA, 4);
    default:
      return NiftiValueType();
  }
}

} // namespace imagecheck
} // namespace tarvic
