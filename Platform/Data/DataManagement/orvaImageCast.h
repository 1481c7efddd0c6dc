#ifndef orvaImageCast_h
#define orvaImageCast_h

// The bridge between platform images and ITK images. Include it only where ITK images are used.

#include "orvaException.h"
#include "orvaImage.h"
#include "orvaPixelConversion.h"

#include <itkImage.h>
#include <itkRGBAPixel.h>
#include <itkRGBPixel.h>
#include <itkVectorImage.h>

#include <complex>
#include <cstring>
#include <type_traits>

namespace orva
{
namespace ImageCastDetail
{

template <typename T>
struct IsVectorImage : std::false_type
{
};
template <typename T, unsigned int D>
struct IsVectorImage<itk::VectorImage<T, D>> : std::true_type
{
};

template <typename T>
struct KindOf
{
  static constexpr PixelType::Kind value = std::is_arithmetic_v<T> ? PixelType::Kind::SCALAR : PixelType::Kind::VECTOR;
};
template <typename T>
struct KindOf<itk::RGBPixel<T>>
{
  static constexpr PixelType::Kind value = PixelType::Kind::RGB;
};
template <typename T>
struct KindOf<itk::RGBAPixel<T>>
{
  static constexpr PixelType::Kind value = PixelType::Kind::RGBA;
};
template <typename T>
struct KindOf<std::complex<T>>
{
  static constexpr PixelType::Kind value = PixelType::Kind::COMPLEX;
};

/** Pixel type of an ITK image type; `vectorLength` is the length for a VectorImage. */
template <typename TItkImage>
PixelType PixelTypeOf(unsigned int vectorLength)
{
  if constexpr (IsVectorImage<TItkImage>::value)
  {
    using Component = typename TItkImage::InternalPixelType;
    static_assert(ComponentTypeOf<Component>() != PixelType::ComponentType::UNKNOWNCOMPONENTTYPE,
                  "unsupported component type");
    return PixelType(ComponentTypeOf<Component>(), PixelType::Kind::VECTOR, vectorLength);
  }
  else
  {
    using Pixel = typename TItkImage::PixelType;
    using Component = typename itk::NumericTraits<Pixel>::ValueType;
    static_assert(ComponentTypeOf<Component>() != PixelType::ComponentType::UNKNOWNCOMPONENTTYPE,
                  "unsupported component type");
    static_assert(sizeof(Pixel) % sizeof(Component) == 0, "pixel is not an array of components");
    return PixelType(ComponentTypeOf<Component>(), KindOf<Pixel>::value,
                     static_cast<unsigned int>(sizeof(Pixel) / sizeof(Component)));
  }
}

} // namespace ImageCastDetail

/** Makes `target` a copy of an ITK image (2-D, 3-D, or 4-D as a volume series): pixel type, sizes,
 *  pixels and geometry. The origin is the world position of the buffered region's first pixel, so
 *  an image cut out of a larger one keeps its place in the world. Throws orva::Exception for a
 *  null or empty image. */
template <typename TItkImage>
void InitializeByItk(Image * target, const TItkImage * source)
{
  constexpr unsigned int D = TItkImage::ImageDimension;
  static_assert(D >= 2 && D <= 4, "platform images have 2 to 4 dimensions");
  if (target == nullptr || source == nullptr)
  {
    orvaThrow("No image to convert");
  }
  const auto region = source->GetBufferedRegion();
  if (region.GetNumberOfPixels() == 0 || source->GetBufferPointer() == nullptr)
  {
    orvaThrow("The ITK image holds no pixels");
  }
  const PixelType type = ImageCastDetail::PixelTypeOf<TItkImage>(source->GetNumberOfComponentsPerPixel());
  unsigned int sizes[D];
  for (unsigned int i = 0; i < D; ++i)
  {
    sizes[i] = static_cast<unsigned int>(region.GetSize(i));
  }
  target->Initialize(type, D, sizes);

  typename TItkImage::PointType first;
  source->TransformIndexToPhysicalPoint(region.GetIndex(), first);
  const unsigned int spatial = D < 3 ? D : 3;
  Point3D origin;
  origin.Fill(0.0);
  Vector3D spacing;
  spacing.Fill(1.0);
  Matrix3D direction;
  direction.SetIdentity();
  for (unsigned int r = 0; r < spatial; ++r)
  {
    origin[r] = first[r];
    spacing[r] = source->GetSpacing()[r];
    for (unsigned int c = 0; c < spatial; ++c)
    {
      direction(r, c) = source->GetDirection()(r, c);
    }
  }
  BaseGeometry * geometry = target->GetGeometry();
  geometry->SetOrigin(origin);
  geometry->SetSpacing(spacing);
  geometry->SetDirection(direction);
  std::memcpy(target->GetData(), source->GetBufferPointer(), target->GetVolumeSizeInBytes() * target->GetTimeSteps());
  target->Modified();
}

/** A new platform image that is a copy of an ITK image (see InitializeByItk). */
template <typename TItkImage>
Image::Pointer ImportItkImage(const TItkImage * source)
{
  Image::Pointer image = Image::New();
  InitializeByItk(image.GetPointer(), source);
  return image;
}

/** Converts a platform image into a new ITK image of the requested type with the same geometry,
 *  converting pixels as ConvertPixels does (for an itk::VectorImage the vector length is the
 *  image's number of components). A 3-D ITK image takes time step 0 of an image series; a 2-D ITK
 *  image needs an image of one slice. Throws orva::Exception when the image is empty or cannot be
 *  converted. */
template <typename TItkImage>
void CastToItkImage(const Image * image, itk::SmartPointer<TItkImage> & output)
{
  constexpr unsigned int D = TItkImage::ImageDimension;
  static_assert(D >= 2 && D <= 4, "platform images have 2 to 4 dimensions");
  if (image == nullptr || !image->IsInitialized())
  {
    orvaThrow("No image to convert");
  }
  if (D == 2 && image->GetDimension(2) > 1)
  {
    orvaThrow("The image has " << image->GetDimension(2) << " slices; a 2-D image was asked for");
  }
  const unsigned int components = image->GetPixelType().GetNumberOfComponents();
  const PixelType targetType = ImageCastDetail::PixelTypeOf<TItkImage>(components);
  if (!CanConvertPixels(image->GetPixelType(), targetType))
  {
    orvaThrow("Cannot convert an image of " << components << "-component " << image->GetPixelType().GetKindAsString()
                                            << " pixels to " << targetType.GetNumberOfComponents() << "-component "
                                            << targetType.GetKindAsString() << " pixels");
  }

  auto result = TItkImage::New();
  typename TItkImage::RegionType region;
  typename TItkImage::PointType origin;
  typename TItkImage::SpacingType spacing;
  typename TItkImage::DirectionType direction;
  origin.Fill(0.0);
  spacing.Fill(1.0);
  direction.SetIdentity();
  const BaseGeometry * geometry = image->GetGeometry();
  const unsigned int spatial = D < 3 ? D : 3;
  for (unsigned int r = 0; r < D; ++r)
  {
    region.SetIndex(r, 0);
    region.SetSize(r, image->GetDimension(r));
  }
  for (unsigned int r = 0; r < spatial; ++r)
  {
    origin[r] = geometry->GetOrigin()[r];
    spacing[r] = geometry->GetSpacing()[r];
    for (unsigned int c = 0; c < spatial; ++c)
    {
      direction(r, c) = geometry->GetDirection()(r, c);
    }
  }
  result->SetRegions(region);
  result->SetOrigin(origin);
  result->SetSpacing(spacing);
  result->SetDirection(direction);
  if constexpr (ImageCastDetail::IsVectorImage<TItkImage>::value)
  {
    result->SetNumberOfComponentsPerPixel(components);
  }
  result->Allocate();
  const std::size_t pixels = image->GetPixelsPerVolume() * (D == 4 ? image->GetTimeSteps() : 1);
  ConvertPixels(image->GetVolumeData(0), image->GetPixelType(), result->GetBufferPointer(), targetType, pixels);
  output = result;
}

/** The same conversion, returning the new ITK image: `orva::CastToItkImage<ItkImageType>(image)`. */
template <typename TItkImage>
typename TItkImage::Pointer CastToItkImage(const Image * image)
{
  typename TItkImage::Pointer output;
  CastToItkImage(image, output);
  return output;
}

} // namespace orva

#endif
