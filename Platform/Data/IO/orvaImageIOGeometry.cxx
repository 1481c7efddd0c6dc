#include "orvaImageIOGeometry.h"

#include "orvaBaseGeometry.h"
#include "orvaException.h"

#include <itkImageIOBase.h>

#include <algorithm>

namespace orva
{

ImageIOGeometry ReadImageIOGeometry(const itk::ImageIOBase & io)
{
  ImageIOGeometry read;
  read.origin.Fill(0.0);
  read.spacing.Fill(1.0);
  read.direction.SetIdentity();
  const unsigned int spatial = std::min(io.GetNumberOfDimensions(), 3u);
  for (unsigned int axis = 0; axis < spatial; ++axis)
  {
    read.origin[axis] = io.GetOrigin(axis);
    const double step = io.GetSpacing(axis);
    read.spacing[axis] = step > 0.0 ? step : 1.0;
    const std::vector<double> cosines = io.GetDirection(axis);
    for (unsigned int row = 0; row < spatial && row < cosines.size(); ++row)
    {
      read.direction(row, axis) = cosines[row];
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
    geometry.SetDirection(read.direction);
  }
  catch (const Exception &)
  {
    // Degenerate direction cosines in a file: the axes stay.
  }
}

} // namespace orva
