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
 *  file does not have keep origin 0, spacing 1 and the identity's direction. A negative spacing (the
 *  voxels run against the axis, as in a multi-frame DICOM file whose frames go from head to feet)
 *  turns the axis round; ReadImageIOGeometry refuses a spacing of 0 (or not a number), which places
 *  every voxel along the axis at one place (orva::Exception). */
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
