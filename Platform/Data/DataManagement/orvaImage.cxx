/*
 * Holds an image's pixels in one byte buffer and turns pixel, time step and component indices into
 * offsets within it. Both ways of setting up an image go through Allocate, which sets buffer,
 * pixel type, sizes and geometry together, because the offset arithmetic relies on them agreeing.
 * Single values are read as doubles through ConvertPixels.
 */
#include "orvaImage.h"

#include "orvaException.h"
#include "orvaPixelConversion.h"

#include <cstring>

namespace orva
{

void Image::Initialize(const PixelType & type, unsigned int dimension, const unsigned int * sizes)
{
  this->Allocate(type, dimension, sizes, true);
}

void Image::InitializeForFilling(const PixelType & type, unsigned int dimension, const unsigned int * sizes)
{
  this->Allocate(type, dimension, sizes, false);
}

void Image::Allocate(const PixelType & type, unsigned int dimension, const unsigned int * sizes, bool clear)
{
  if (dimension < 1 || dimension > 4)
  {
    orvaThrow("Images have 1 to 4 dimensions, not " << dimension);
  }
  // Axes that were not asked for count as 1, so the products and offsets hold for any dimension.
  // Members stay untouched until all sizes have passed the check.
  std::array<unsigned int, 4> newSizes{ { 1, 1, 1, 1 } };
  for (unsigned int i = 0; i < dimension; ++i)
  {
    if (sizes[i] == 0)
    {
      orvaThrow("Image size along axis " << i << " is 0");
    }
    newSizes[i] = sizes[i];
  }
  const std::size_t pixels = std::size_t(newSizes[0]) * newSizes[1] * newSizes[2] * newSizes[3];
  const std::size_t bytes = pixels * type.GetBytesPerPixel();
  if (clear)
  {
    m_Buffer.assign(bytes, 0);
  }
  else
  {
    // Gives back the old block before asking for the new one, so that both need not be held at
    // once.
    m_Buffer.clear();
    m_Buffer.shrink_to_fit();
    m_Buffer.resize(bytes);
  }
  m_PixelType = type;
  // A 1-D request is kept as a 2-D image with a single row.
  m_Dimension = dimension < 2 ? 2 : dimension;
  m_Sizes = newSizes;

  // Pixel centres lie on whole indices, so 10 pixels along an axis span -0.5 to 9.5.
  auto geometry = BaseGeometry::New();
  BoundsArray bounds;
  for (unsigned int i = 0; i < 3; ++i)
  {
    bounds[2 * i] = -0.5;
    bounds[2 * i + 1] = m_Sizes[i] - 0.5;
  }
  geometry->SetBounds(bounds);
  m_Geometry->SetFrom(*geometry);
  this->Modified();
}

void Image::Initialize()
{
  // Dimension 0 is what IsInitialized tests. The sizes go back to 1, so GetTimeSteps still answers
  // 1 and the empty buffer is what marks that step as empty.
  m_Buffer.clear();
  m_Buffer.shrink_to_fit();
  m_Dimension = 0;
  m_Sizes = { { 1, 1, 1, 1 } };
  Superclass::Initialize();
}

std::size_t Image::GetPixelsPerVolume() const
{
  return std::size_t(m_Sizes[0]) * m_Sizes[1] * m_Sizes[2];
}

void * Image::GetVolumeData(unsigned int t)
{
  if (m_Buffer.empty() || t >= m_Sizes[3])
  {
    return nullptr;
  }
  return m_Buffer.data() + t * this->GetVolumeSizeInBytes();
}

const void * Image::GetVolumeData(unsigned int t) const
{
  return const_cast<Image *>(this)->GetVolumeData(t);
}

void Image::SetVolume(const void * data, unsigned int t)
{
  void * target = this->GetVolumeData(t);
  if (target == nullptr || data == nullptr)
  {
    orvaThrow("Image has no time step " << t << " to set");
  }
  std::memcpy(target, data, this->GetVolumeSizeInBytes());
  this->Modified();
}

double Image::GetPixelValue(unsigned int x, unsigned int y, unsigned int z, unsigned int t, unsigned int component) const
{
  if (m_Buffer.empty() || x >= m_Sizes[0] || y >= m_Sizes[1] || z >= m_Sizes[2] || t >= m_Sizes[3] ||
      component >= m_PixelType.GetNumberOfComponents())
  {
    orvaThrow("Pixel (" << x << ", " << y << ", " << z << ", " << t << ") component " << component
                        << " lies outside the image");
  }
  // With sizes 4 x 3 x 2, pixel (1, 2, 1) of step 0 is number (1 * 3 + 2) * 4 + 1 = 21; component
  // 2 of three 2-byte components then starts at byte (21 * 3 + 2) * 2 = 130.
  const std::size_t pixel = ((std::size_t(t) * m_Sizes[2] + z) * m_Sizes[1] + y) * m_Sizes[0] + x;
  const std::size_t offset = (pixel * m_PixelType.GetNumberOfComponents() + component) * m_PixelType.GetBytesPerComponent();
  double value = 0.0;
  // Treating the one component as a scalar pixel makes this work for any pixel kind.
  ConvertPixels(m_Buffer.data() + offset, PixelType::Scalar(m_PixelType.GetComponentType()), &value,
                PixelType::Scalar(PixelType::ComponentType::DOUBLE), 1);
  return value;
}

itk::LightObject::Pointer Image::InternalClone() const
{
  Pointer copy = New();
  copy->m_PixelType = m_PixelType;
  copy->m_Dimension = m_Dimension;
  copy->m_Sizes = m_Sizes;
  copy->m_Buffer = m_Buffer;
  copy->m_Geometry->SetFrom(*m_Geometry);
  copy->GetPropertyList()->ConcatenatePropertyList(this->GetPropertyList()->Clone());
  return copy.GetPointer();
}

void Image::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Dimension: " << m_Dimension << " (" << m_Sizes[0] << " x " << m_Sizes[1] << " x " << m_Sizes[2] << ", "
     << m_Sizes[3] << " time steps)" << std::endl;
  os << indent << "Pixel: " << m_PixelType.GetKindAsString() << " of " << m_PixelType.GetNumberOfComponents() << " "
     << m_PixelType.GetComponentTypeAsString() << std::endl;
}

} // namespace orva
