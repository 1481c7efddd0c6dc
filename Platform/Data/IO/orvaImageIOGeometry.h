#ifndef orvaImageIOGeometry_h
#define orvaImageIOGeometry_h

#include "orvaTypes.h"

namespace itk
{
class ImageIOBase;
}

namespace orva
{

class BaseGeometry;

/** Where an image file's voxels lie, as an ITK image IO read it from the file's header (after
 *  ReadImageInformation): the first three axes' origin, spacing and direction cosines. Axes the
 *  file does not have keep origin 0, spacing 1 and the identity's direction; a spacing of 0 or
 *  below becomes 1, as ITK's own reader does. */
struct ImageIOGeometry
{
  Point3D origin;
  Vector3D spacing;
  Matrix3D direction;
};

ImageIOGeometry ReadImageIOGeometry(const itk::ImageIOBase & io);

/** Gives the geometry to `geometry`; degenerate direction cosines fall back to the axes, as
 *  ITK's own reader does. */
void ApplyImageIOGeometry(const ImageIOGeometry & read, BaseGeometry & geometry);

} // namespace orva

#endif
