/*
 * Turns the header values of an ITK image IO into an origin, positive spacings and direction
 * columns, and hands them to a BaseGeometry.
 */
#include "orvaImageIOGeometry.h"

#include "orvaBaseGeometry.h"
#include "orvaException.h"

#include <itkImageIOBase.h>

#include <algorithm>
#include <cmath>

namespace orva
{

ImageIOGeometry ReadImageIOGeometry(const itk::ImageIOBase & io)
{
  ImageIOGeometry read;
  read.origin.Fill(0.0);
  read.spacing.Fill(1.0);
  read.direction.SetIdentity();
  // A 4-D file gives its first three axes; a 2-D one fills two and leaves the third at the
  // defaults above.
  const unsigned int spatial = std::min(io.GetNumberOfDimensions(), 3u);
  for (unsigned int axis = 0; axis < spatial; ++axis)
  {
    read.origin[axis] = io.GetOrigin(axis);
    const double step = io.GetSpacing(axis);
    // The negated comparison refuses NaN along with 0, since NaN > 0 is false.
    if (!(std::abs(step) > 0.0))
    {
      orvaThrow("Could not read image \"" << io.GetFileName() << "\": its voxel spacing along axis " << axis + 1 << " is "
                                          << step << ", which would put its voxels along that axis at one place");
    }
    // A negative step runs against the axis: the axis turns round, and the step is its length.
    read.spacing[axis] = std::abs(step);
    const double sense = step > 0.0 ? 1.0 : -1.0;
    const std::vector<double> cosines = io.GetDirection(axis);
    for (unsigned int row = 0; row < spatial && row < cosines.size(); ++row)
    {
      // Each axis is a column of the matrix. Spacing -2.5 with cosines (0, 0, 1) becomes spacing
      // 2.5 and column (0, 0, -1), so their product, the step in space, is unchanged.
      read.direction(row, axis) = sense * cosines[row];
    }
  }
  return read;
}

void ApplyImageIOGeometry(const ImageIOGeometry & read, BaseGeometry & geometry)
{
  geometry.SetOrigin(read.origin);
  geometry.SetSpacing(read.spacing);
  try
  {
    // Origin and spacing are set before this, so they hold even when the direction is refused.
    geometry.SetDirection(read.direction);
  }
  catch (const Exception &)
  {
    // Degenerate direction cosines in a file: the axes stay.
  }
}

} // namespace orva
