#ifndef MultispectralImageFixture_h
#define MultispectralImageFixture_h

// Generated 2-D multi-channel images for the spectrum view's tests: 40 x 30 pixels of 8 unsigned
// short channels, placed off the world's origin with unequal spacing, so that a swapped axis, a
// wrong spacing or a missed origin reads another pixel.

#include "orvaImage.h"

#include <cmath>
#include <cstdint>

namespace spectrumtest
{

constexpr unsigned int Width = 40;
constexpr unsigned int Height = 30;
constexpr unsigned int Channels = 8;

/** The value of channel c at pixel (x, y) of the image with this `seed`: a smooth spectrum whose
 *  shape changes across the image. */
inline double Value(unsigned int x, unsigned int y, unsigned int c, int seed = 0)
{
  return std::round(600.0 + 300.0 * std::sin(0.6 * c + 0.15 * x + seed) + 12.0 * y + 25.0 * c);
}

/** The world point of the continuous index (x, y) of the images below (pixel centres at integers). */
inline orva::Point3D World(double x, double y)
{
  orva::Point3D point;
  point[0] = 10.0 + 0.5 * x;
  point[1] = -5.0 + 2.0 * y;
  point[2] = 0.0;
  return point;
}

/** A 2-D image (one slice of `slices` when more are asked for) with the values above. */
inline orva::Image::Pointer MakeImage(int seed = 0, unsigned int slices = 1)
{
  auto image = orva::Image::New();
  const unsigned int sizes[] = { Width, Height, slices };
  image->Initialize(orva::PixelType(orva::PixelType::ComponentType::USHORT, orva::PixelType::Kind::VECTOR, Channels),
                    slices > 1 ? 3 : 2, sizes);
  auto * pixels = static_cast<std::uint16_t *>(image->GetData());
  for (unsigned int z = 0; z < slices; ++z)
    for (unsigned int y = 0; y < Height; ++y)
      for (unsigned int x = 0; x < Width; ++x)
        for (unsigned int c = 0; c < Channels; ++c)
        {
          *pixels++ = static_cast<std::uint16_t>(Value(x, y, c, seed));
        }
  orva::Vector3D spacing;
  spacing[0] = 0.5;
  spacing[1] = 2.0;
  spacing[2] = 1.0;
  image->GetGeometry()->SetOrigin(World(0, 0));
  image->GetGeometry()->SetSpacing(spacing);
  return image;
}

} // namespace spectrumtest

#endif
