/*
 * Copies origin, spacing and axis directions from a GDCM image IO into a plain structure and
 * passes it to the check against the file; other image IOs pass with an empty text.
 */
#include "tolvDicomLibraryGeometry.h"

#include "tarvicDicomFileCheck.h"

#include <itkImageIOBase.h>

namespace tolv
{

std::string DicomLibraryGeometryProblem(const std::string & fileName, const itk::ImageIOBase & io)
{
  if (std::string(io.GetNameOfClass()) != "GDCMImageIO")
  {
    return std::string();
  }
  tarvic::DicomLibraryGeometry geometry;
  // Axes the image lacks keep the initial values of the structure.
  for (unsigned int axis = 0; axis < 3 && axis < io.GetNumberOfDimensions(); ++axis)
  {
    geometry.origin[axis] = io.GetOrigin(axis);
    geometry.spacing[axis] = io.GetSpacing(axis);
    const std::vector<double> direction = io.GetDirection(axis);
    for (unsigned int i = 0; i < 3 && i < direction.size(); ++i)
    {
      geometry.axes[axis][i] = direction[i];
    }
  }
  return tarvic::CheckDicomLibraryGeometry(fileName, geometry);
}

} // namespace tolv
