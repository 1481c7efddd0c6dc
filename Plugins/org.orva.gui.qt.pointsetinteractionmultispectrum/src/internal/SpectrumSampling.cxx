#include "SpectrumSampling.h"

#include "orvaImageCast.h"

#include <itkMath.h>
#include <itkVectorImage.h>

#include <cmath>

namespace SpectrumSampling
{

namespace
{

using SpectrumImage = itk::VectorImage<double, 2>;

/** Indices beyond this are outside any image (and kept clear of integer overflow when rounded). */
constexpr double LargestIndex = 1e12;

} // namespace

long RoundHalfUp(double x)
{
  // ITK's rounding: the integer nearest to 2x + 0.5, shifted right by one bit (exact halves and
  // negative values included).
  return itk::Math::RoundHalfIntegerUp<long>(x);
}

QColor CurveColor(int k)
{
  return QColor((200 + 41 * k) % 255, (89 * k) % 255, (37 * k) % 255, 255);
}

struct ImageSpectra::Data
{
  SpectrumImage::Pointer image;
  const orva::BaseGeometry * geometry = nullptr;
};

ImageSpectra::ImageSpectra(const orva::Image * image)
  : m_Data(std::make_unique<Data>())
{
  m_Data->image = orva::CastToItkImage<SpectrumImage>(image);
  m_Data->geometry = image->GetGeometry(0);
}

ImageSpectra::~ImageSpectra() = default;

bool ImageSpectra::ValuesAt(const orva::Point3D & world, std::vector<double> & values) const
{
  values.clear();
  orva::Point3D continuous;
  m_Data->geometry->WorldToIndex(world, continuous);
  SpectrumImage::IndexType index;
  for (unsigned int i = 0; i < 2; ++i)
  {
    if (!(std::abs(continuous[i]) < LargestIndex))
    {
      return false;
    }
    index[i] = RoundHalfUp(continuous[i]);
  }
  if (!m_Data->image->GetBufferedRegion().IsInside(index))
  {
    return false;
  }
  const SpectrumImage::PixelType pixel = m_Data->image->GetPixel(index);
  values.assign(pixel.GetDataPointer(), pixel.GetDataPointer() + pixel.GetSize());
  return true;
}

} // namespace SpectrumSampling
