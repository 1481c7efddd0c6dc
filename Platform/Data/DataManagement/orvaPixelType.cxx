/*
 * Describes a pixel by component type, kind and component count, and supplies the byte size of a
 * component that buffer arithmetic builds on. The constructor rejects unsupported component types
 * and zero counts, while the names come from ITK's own tables.
 */
#include "orvaPixelType.h"

#include "orvaException.h"

#include <itkImageIOBase.h>

namespace orva
{

PixelType::PixelType(ComponentType component, Kind kind, unsigned int numberOfComponents)
  : m_Component(component)
  , m_Kind(kind)
  , m_Components(numberOfComponents)
{
  // SizeOf doubles as the test for support: a type missing from its switch has size 0 and is
  // refused here.
  if (SizeOf(component) == 0)
  {
    orvaThrow("Unsupported pixel component type \"" << itk::ImageIOBase::GetComponentTypeAsString(component) << "\"");
  }
  if (numberOfComponents == 0)
  {
    orvaThrow("A pixel needs at least one component");
  }
}

std::size_t PixelType::SizeOf(ComponentType component)
{
  switch (component)
  {
    case ComponentType::UCHAR:
    case ComponentType::CHAR:
      return 1;
    case ComponentType::USHORT:
    case ComponentType::SHORT:
      return 2;
    case ComponentType::UINT:
    case ComponentType::INT:
    case ComponentType::FLOAT:
      return 4;
    case ComponentType::ULONG:
    case ComponentType::LONG:
      // The width of long differs between platforms, 4 bytes on 64-bit Windows and 8 on 64-bit
      // Linux, so it cannot be a fixed number.
      return sizeof(long);
    case ComponentType::ULONGLONG:
    case ComponentType::LONGLONG:
    case ComponentType::DOUBLE:
      return 8;
    default:
      return 0;
  }
}

std::size_t PixelType::GetBytesPerComponent() const
{
  return SizeOf(m_Component);
}

std::string PixelType::GetComponentTypeAsString() const
{
  return itk::ImageIOBase::GetComponentTypeAsString(m_Component);
}

std::string PixelType::GetKindAsString() const
{
  return itk::ImageIOBase::GetPixelTypeAsString(m_Kind);
}

} // namespace orva
