// Reading the spectrum of a world point: the index rounding, the values of every channel at the
// right pixel, points outside the image, images the view cannot read, and the curves' colours.
#include "SpectrumSampling.h"
#include "MultispectralImageFixture.h"

#include "orvaException.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using SpectrumSampling::ImageSpectra;

TEST(SpectrumSampling, IndicesRoundHalfUp)
{
  const struct
  {
    double x;
    long rounded;
  } cases[] = { { 2.5, 3 },   { 2.49, 2 }, { -0.5, 0 },      { -0.51, -1 }, { 0.0, 0 },   { -1.5, -1 },
                { -2.5, -2 }, { 3.5, 4 },  { 0.4999999, 0 }, { 7.0, 7 },    { -7.0, -7 }, { 1e6 + 0.5, 1000001 } };
  for (const auto & c : cases)
  {
    EXPECT_EQ(SpectrumSampling::RoundHalfUp(c.x), c.rounded) << c.x;
  }
}

TEST(SpectrumSampling, CurveColoursCycleModulo255)
{
  const struct
  {
    int k;
    int r, g, b;
  } cases[] = { { 0, 200, 0, 0 }, { 1, 241, 89, 37 }, { 2, 27, 178, 74 }, { 3, 68, 12, 111 }, { 6, 191, 24, 222 } };
  for (const auto & c : cases)
  {
    EXPECT_EQ(SpectrumSampling::CurveColor(c.k), QColor(c.r, c.g, c.b, 255)) << c.k;
  }
}

TEST(SpectrumSampling, EveryChannelOfTheNearestPixelAndNothingOutside)
{
  orva::Image::Pointer image = spectrumtest::MakeImage(1);
  const ImageSpectra spectra(image);
  std::vector<double> values;

  // Pixel centres, and continuous indices that round to a pixel (halves go up), at the corners too.
  const struct
  {
    double x, y;
    unsigned int px, py;
  } inside[] = { { 0, 0, 0, 0 },          { 3, 7, 3, 7 },       { 2.5, 7.49, 3, 7 },
                 { 39.49, 29.2, 39, 29 }, { -0.5, -0.5, 0, 0 }, { 12.5, 0.5, 13, 1 } };
  for (const auto & c : inside)
  {
    SCOPED_TRACE(testing::Message() << "index (" << c.x << ", " << c.y << ")");
    ASSERT_TRUE(spectra.ValuesAt(spectrumtest::World(c.x, c.y), values));
    ASSERT_EQ(values.size(), spectrumtest::Channels);
    for (unsigned int ch = 0; ch < spectrumtest::Channels; ++ch)
    {
      EXPECT_EQ(values[ch], spectrumtest::Value(c.px, c.py, ch, 1)) << "channel " << ch;
    }
  }
  // The third component (the distance from the image's plane) is not used.
  orva::Point3D above = spectrumtest::World(3, 7);
  above[2] = 25.0;
  ASSERT_TRUE(spectra.ValuesAt(above, values));
  EXPECT_EQ(values[5], spectrumtest::Value(3, 7, 5, 1));

  // Indices that round outside the pixels, and points no index can name.
  const double huge = std::numeric_limits<double>::max();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    double x, y;
  } outside[] = { { -0.51, 3 }, { 3, -0.51 }, { 39.5, 3 }, { 3, 29.5 }, { 1e15, 3 }, { 3, -huge }, { nan, 3 } };
  for (const auto & c : outside)
  {
    values.assign(3, 1.0);
    EXPECT_FALSE(spectra.ValuesAt(spectrumtest::World(c.x, c.y), values)) << "index (" << c.x << ", " << c.y << ")";
    EXPECT_TRUE(values.empty());
  }
}

TEST(SpectrumSampling, AGreyImageHasOneChannelAndVolumesAreRefused)
{
  auto grey = orva::Image::New();
  const unsigned int sizes[] = { 2, 2 };
  grey->Initialize(orva::PixelType::Scalar(orva::PixelType::ComponentType::SHORT), 2, sizes);
  static_cast<short *>(grey->GetData())[3] = -7;
  std::vector<double> values;
  ASSERT_TRUE(ImageSpectra(grey).ValuesAt(orva::Point3D(1.0), values));
  EXPECT_EQ(values, std::vector<double>{ -7.0 });

  EXPECT_THROW(ImageSpectra(spectrumtest::MakeImage(0, 2)), orva::Exception);
  EXPECT_THROW(ImageSpectra(orva::Image::New()), orva::Exception);
}

} // namespace
