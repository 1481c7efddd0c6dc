/*
 * Checks the conversion between ITK images and orva::Image, including the casts it must refuse.
 * The tests build small images in memory, bring them in with ImportItkImage, cast them out with
 * CastToItkImage and compare pixels by buffer offset. ExpectRoundTrip also compares geometry,
 * using a pattern volume whose start index, spacing, origin and direction all differ from the
 * defaults, so a lost part shows up. The other tests look at value conversion, channels,
 * dimensions and time steps.
 */
#include "orvaException.h"
#include "orvaImageCast.h"

#include <itkImageRegionIteratorWithIndex.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using Direction3 = itk::Image<float, 3>::DirectionType;

// The y-z block is a pure rotation and x is negated, so the determinant is -1: a left-handed
// frame. With a symmetric or right-handed matrix, a transposed direction or a lost mirror could
// pass unnoticed.
Direction3 TiltedMirroredDirection()
{
  // Columns are the index axes: x runs backwards, y and z turned 30 degrees about x.
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  Direction3 direction;
  direction.Fill(0.0);
  direction(0, 0) = -1;
  direction(1, 1) = c;
  direction(2, 1) = s;
  direction(1, 2) = -s;
  direction(2, 2) = c;
  return direction;
}

/** A 3-D ITK image of `T` whose buffered region starts at (2, 3, 1), with a value pattern. */
template <typename T>
typename itk::Image<T, 3>::Pointer MakePatternImage()
{
  using ImageType = itk::Image<T, 3>;
  auto image = ImageType::New();
  // Because the start index is not zero, the first pixel does not lie at the image origin. It lies
  // at origin + direction * (2 * 0.5, 3 * 0.75, 1 * 3.0), about (9, -19.55, 33.72) instead of (10,
  // -20, 30).
  typename ImageType::IndexType start = { { 2, 3, 1 } };
  typename ImageType::SizeType size = { { 5, 4, 3 } };
  image->SetRegions(typename ImageType::RegionType(start, size));
  typename ImageType::SpacingType spacing;
  spacing[0] = 0.5;
  spacing[1] = 0.75;
  spacing[2] = 3.0;
  image->SetSpacing(spacing);
  typename ImageType::PointType origin;
  origin[0] = 10;
  origin[1] = -20;
  origin[2] = 30;
  image->SetOrigin(origin);
  image->SetDirection(TiltedMirroredDirection());
  image->Allocate();
  itk::ImageRegionIteratorWithIndex<ImageType> it(image, image->GetBufferedRegion());
  for (; !it.IsAtEnd(); ++it)
  {
    const auto index = it.GetIndex();
    // The weights 1, 7 and 3 make a step along each axis change the value differently, so swapped
    // axes show. Values run from 2 + 21 + 3 = 26 to 6 + 42 + 9 = 57, which even signed char holds
    // exactly.
    it.Set(static_cast<T>(index[0] + 7 * index[1] + 3 * index[2]));
  }
  return image;
}

// Imports the pattern image, casts it back to the same type and compares the two. A failed ASSERT
// leaves just this call, so the remaining types still run, and the trace tells which type failed.
template <typename T>
void ExpectRoundTrip(const char * componentName)
{
  SCOPED_TRACE(componentName);
  auto original = MakePatternImage<T>();
  orva::Image::Pointer image = orva::ImportItkImage(original.GetPointer());
  EXPECT_EQ(image->GetPixelType().GetComponentTypeAsString(), componentName);
  EXPECT_EQ(image->GetPixelType().GetKindAsString(), "scalar");
  EXPECT_EQ(image->GetDimension(), 3u);
  EXPECT_EQ(image->GetDimension(0), 5u);
  EXPECT_EQ(image->GetDimension(2), 3u);

  // The platform image starts at index 0: its origin is the world position of the first pixel.
  itk::Point<double, 3> first;
  original->TransformIndexToPhysicalPoint(original->GetBufferedRegion().GetIndex(), first);
  for (unsigned int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(image->GetGeometry()->GetOrigin()[i], first[i], 1e-12);
  }
  EXPECT_EQ(image->GetGeometry()->GetDirection(), TiltedMirroredDirection());

  typename itk::Image<T, 3>::Pointer back;
  orva::CastToItkImage(image.GetPointer(), back);
  ASSERT_TRUE(back);
  // Start index and origin are not compared directly, since the import moves the origin to the
  // first pixel. Size, spacing, direction and the world position of that pixel must agree instead.
  EXPECT_EQ(back->GetBufferedRegion().GetSize(), original->GetBufferedRegion().GetSize());
  itk::Point<double, 3> backFirst;
  back->TransformIndexToPhysicalPoint(back->GetBufferedRegion().GetIndex(), backFirst);
  EXPECT_LT(backFirst.EuclideanDistanceTo(first), 1e-9);
  EXPECT_EQ(back->GetSpacing(), original->GetSpacing());
  EXPECT_EQ(back->GetDirection(), original->GetDirection());
  const std::size_t count = original->GetBufferedRegion().GetNumberOfPixels();
  for (std::size_t i = 0; i < count; ++i)
  {
    ASSERT_EQ(back->GetBufferPointer()[i], original->GetBufferPointer()[i]) << i;
  }
  // A world point of a voxel centre maps back to that voxel's index.
  orva::Point3D index;
  orva::Point3D world;
  world.CastFrom(first);
  image->GetGeometry()->WorldToIndex(world, index);
  EXPECT_NEAR(index.GetVectorFromOrigin().GetNorm(), 0.0, 1e-9);
}

TEST(ImageCast, EveryScalarTypeRoundTripsWithItsGeometry)
{
  ExpectRoundTrip<unsigned char>("unsigned_char");
  ExpectRoundTrip<signed char>("char");
  ExpectRoundTrip<unsigned short>("unsigned_short");
  ExpectRoundTrip<short>("short");
  ExpectRoundTrip<unsigned int>("unsigned_int");
  ExpectRoundTrip<int>("int");
  ExpectRoundTrip<unsigned long>("unsigned_long");
  ExpectRoundTrip<long>("long");
  ExpectRoundTrip<unsigned long long>("unsigned_long_long");
  ExpectRoundTrip<long long>("long_long");
  ExpectRoundTrip<float>("float");
  ExpectRoundTrip<double>("double");
}

TEST(ImageCast, ValuesAreClampedAndTruncatedIntoTheTargetType)
{
  using FloatImage = itk::Image<float, 3>;
  auto source = FloatImage::New();
  FloatImage::SizeType size = { { 6, 1, 1 } };
  source->SetRegions(size);
  source->Allocate();
  // Truncation goes towards zero, so -1.5 becomes -1 as short, while unsigned char clamps it to 0.
  // 300.7 gives 300 as short and 255 as unsigned char, 1e30 gives the maximum of each type, and
  // NaN gives 0 in both.
  const float values[6] = { -1.5f, 0.9f, 300.7f, std::numeric_limits<float>::quiet_NaN(), 1e30f, 7.0f };
  std::copy(values, values + 6, source->GetBufferPointer());
  auto image = orva::ImportItkImage(source.GetPointer());

  auto bytes = orva::CastToItkImage<itk::Image<unsigned char, 3>>(image);
  const unsigned char expectedBytes[6] = { 0, 0, 255, 0, 255, 7 };
  auto shorts = orva::CastToItkImage<itk::Image<short, 3>>(image);
  const short expectedShorts[6] = { -1, 0, 300, 0, 32767, 7 };
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_EQ(bytes->GetBufferPointer()[i], expectedBytes[i]) << i;
    EXPECT_EQ(shorts->GetBufferPointer()[i], expectedShorts[i]) << i;
  }
  // The pixel holds the float nearest to 300.7, which differs from the double 300.7, hence the
  // cast from the float literal. Valid x indices are 0 to 5, so 6 is the first one refused.
  EXPECT_EQ(image->GetPixelValue(2, 0, 0), static_cast<double>(300.7f));
  EXPECT_THROW(image->GetPixelValue(6, 0, 0), orva::Exception);

  // Integers wider than the target clamp too, in both signed directions.
  auto wide = orva::Image::New();
  const unsigned int three[1] = { 3 };
  wide->Initialize(orva::PixelType::Scalar(itk::IOComponentEnum::LONGLONG), 1, three);
  const long long big[3] = { -5, 70000, std::numeric_limits<long long>::max() };
  wide->SetVolume(big);
  // 70000 must become 65535, not wrap to 70000 - 65536 = 4464. A 1-D source is accepted by a 2-D
  // target.
  auto unsignedShorts = orva::CastToItkImage<itk::Image<unsigned short, 2>>(wide);
  EXPECT_EQ(unsignedShorts->GetBufferPointer()[0], 0);
  EXPECT_EQ(unsignedShorts->GetBufferPointer()[1], 65535);
  EXPECT_EQ(unsignedShorts->GetBufferPointer()[2], 65535);
}

TEST(ImageCast, ColourAndVectorPixels)
{
  using Grey2D = itk::Image<unsigned char, 2>;
  auto grey = Grey2D::New();
  Grey2D::SizeType size = { { 3, 2 } };
  grey->SetRegions(size);
  grey->Allocate();
  itk::ImageRegionIteratorWithIndex<Grey2D> it(grey, grey->GetBufferedRegion());
  // The pixels become 0, 40, 80, 120, 160 and 200 in buffer order, so the values expected below
  // are offset * 40.
  for (unsigned char value = 0; !it.IsAtEnd(); ++it, value += 40)
  {
    it.Set(value);
  }
  auto image = orva::ImportItkImage(grey.GetPointer());
  EXPECT_EQ(image->GetDimension(), 2u);
  EXPECT_EQ(image->GetDimension(2), 1u);

  // Grey fills every colour channel; a new alpha channel is opaque.
  auto rgb = orva::CastToItkImage<itk::Image<itk::RGBPixel<unsigned char>, 3>>(image);
  EXPECT_EQ(rgb->GetBufferedRegion().GetSize(2), 1u); // a 2-D image is one slice
  EXPECT_EQ(rgb->GetBufferPointer()[5], itk::RGBPixel<unsigned char>(200));
  auto rgba = orva::CastToItkImage<itk::Image<itk::RGBAPixel<float>, 2>>(image);
  // Values are not rescaled for float: 40 stays 40.0. Opaque alpha does depend on the component
  // type: 1.0 for float here, 255 for unsigned char below.
  EXPECT_EQ(rgba->GetBufferPointer()[1][0], 40.0f);
  EXPECT_EQ(rgba->GetBufferPointer()[1][3], 1.0f);

  // A colour image: kind and components survive; RGB <-> RGBA; no silent colour-to-grey.
  auto colour = orva::ImportItkImage(rgb.GetPointer());
  EXPECT_EQ(colour->GetPixelType().GetKindAsString(), "rgb");
  EXPECT_EQ(colour->GetPixelType().GetNumberOfComponents(), 3u);
  auto withAlpha = orva::CastToItkImage<itk::Image<itk::RGBAPixel<unsigned char>, 3>>(colour);
  EXPECT_EQ(withAlpha->GetBufferPointer()[2][3], 255);
  auto rgbaImage = orva::ImportItkImage(withAlpha.GetPointer());
  auto backToRgb = orva::CastToItkImage<itk::Image<itk::RGBPixel<unsigned char>, 3>>(rgbaImage);
  EXPECT_EQ(backToRgb->GetBufferPointer()[2], rgb->GetBufferPointer()[2]);
  // The extra parentheses keep the commas of the template arguments from splitting the macro's
  // arguments. Three components fit neither a scalar nor a vector of two, so both casts throw
  // instead of dropping channels.
  EXPECT_THROW((orva::CastToItkImage<itk::Image<unsigned char, 3>>(colour)), orva::Exception);
  EXPECT_THROW((orva::CastToItkImage<itk::Image<itk::Vector<float, 2>, 3>>(colour)), orva::Exception);

  // The spectrum view's conversion: a 2-D vector image of doubles, one element per channel.
  auto spectra = orva::CastToItkImage<itk::VectorImage<double, 2>>(colour);
  EXPECT_EQ(spectra->GetNumberOfComponentsPerPixel(), 3u);
  // Pixel (2, 1) has offset 2 + 3 * 1 = 5, hence 200. The 3-D source fits a 2-D target because it
  // has a single slice.
  EXPECT_EQ(spectra->GetPixel({ { 2, 1 } })[1], 200.0);
  auto fromVector = orva::ImportItkImage(spectra.GetPointer());
  EXPECT_EQ(fromVector->GetPixelType().GetKindAsString(), "vector");
  EXPECT_EQ(fromVector->GetPixelType().GetComponentTypeAsString(), "double");
  auto fixedVectors = orva::CastToItkImage<itk::Image<itk::Vector<float, 3>, 3>>(fromVector);
  EXPECT_EQ(fixedVectors->GetBufferPointer()[4][2], 160.0f);
}

TEST(ImageCast, DimensionsAndTimeSteps)
{
  auto volume = orva::ImportItkImage(MakePatternImage<short>().GetPointer());
  // Three slices do not fit a 2-D target. An image that was never initialized and a null pointer
  // are refused with the same exception type.
  EXPECT_THROW((orva::CastToItkImage<itk::Image<short, 2>>(volume)), orva::Exception);
  EXPECT_THROW((orva::CastToItkImage<itk::Image<short, 3>>(orva::Image::New())), orva::Exception);
  EXPECT_THROW((orva::CastToItkImage<itk::Image<short, 3>>(nullptr)), orva::Exception);

  using Series = itk::Image<unsigned short, 4>;
  auto series = Series::New();
  Series::SizeType size = { { 2, 2, 2, 3 } };
  series->SetRegions(size);
  series->Allocate();
  for (unsigned short i = 0; i < 24; ++i)
  {
    series->GetBufferPointer()[i] = i;
  }
  auto image = orva::ImportItkImage(series.GetPointer());
  EXPECT_EQ(image->GetTimeSteps(), 3u);
  EXPECT_EQ(image->GetDimension(), 4u);
  // The last argument is the time step: offset 1 + 2 + 4 + 8 * 2 = 23. A 3-D target receives step
  // 0, whose eight pixels end with the value 7; a 4-D target keeps the whole series.
  EXPECT_EQ(image->GetPixelValue(1, 1, 1, 2), 23.0);
  auto firstStep = orva::CastToItkImage<itk::Image<unsigned short, 3>>(image);
  EXPECT_EQ(firstStep->GetBufferPointer()[7], 7);
  auto whole = orva::CastToItkImage<Series>(image);
  EXPECT_EQ(whole->GetBufferPointer()[23], 23);
}

} // namespace
