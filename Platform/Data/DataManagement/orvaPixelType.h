#ifndef orvaPixelType_h
#define orvaPixelType_h

#include <itkCommonEnums.h>

#include <cstddef>
#include <string>

namespace orva
{

/** The type of an image's pixels: the type of one component (8 to 64 bit integers, float, double),
 *  the kind of pixel (scalar, RGB, RGBA, vector ...) and the number of components. Pixels are stored
 *  with their components side by side. The enumerations are ITK's image-IO ones, so a pixel type
 *  maps one to one onto what ITK's readers and writers report. */
class PixelType
{
public:
  using ComponentType = itk::IOComponentEnum;
  using Kind = itk::IOPixelEnum;

  /** Unsigned char scalar. */
  PixelType() = default;
  /** Throws orva::Exception for an unknown component type or no components. */
  PixelType(ComponentType component, Kind kind, unsigned int numberOfComponents);

  static PixelType Scalar(ComponentType component) { return PixelType(component, Kind::SCALAR, 1); }

  ComponentType GetComponentType() const { return m_Component; }
  Kind GetKind() const { return m_Kind; }
  unsigned int GetNumberOfComponents() const { return m_Components; }
  std::size_t GetBytesPerComponent() const;
  std::size_t GetBytesPerPixel() const { return this->GetBytesPerComponent() * m_Components; }

  /** ITK's names: "unsigned_char", "short", "int", "float", "double" ... */
  std::string GetComponentTypeAsString() const;
  /** ITK's names: "scalar", "rgb", "rgba", "vector" ... */
  std::string GetKindAsString() const;

  bool operator==(const PixelType & other) const
  {
    return m_Component == other.m_Component && m_Kind == other.m_Kind && m_Components == other.m_Components;
  }
  bool operator!=(const PixelType & other) const { return !(*this == other); }

  /** Bytes of one component of this type; 0 for an unknown type. */
  static std::size_t SizeOf(ComponentType component);

private:
  ComponentType m_Component = ComponentType::UCHAR;
  Kind m_Kind = Kind::SCALAR;
  unsigned int m_Components = 1;
};

} // namespace orva

#endif
