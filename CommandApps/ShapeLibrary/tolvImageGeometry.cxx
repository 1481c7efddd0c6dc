#include "tolvImageGeometry.h"
#include "tolvNumberText.h"

#include <itkImageIOBase.h>

namespace tolv
{
namespace
{

template <typename TValue>
std::string Axes(const itk::ImageIOBase & io, TValue (itk::ImageIOBase::*value)(unsigned) const)
{
  std::string text;
  for (unsigned d = 0; d < io.GetNumberOfDimensions(); ++d)
  {
    text += (d ? " x " : "") + NumberText(static_cast<double>((io.*value)(d)));
  }
  return text;
}

} // namespace

std::string ImageGeometryProblem(const itk::ImageIOBase & io)
{
  for (unsigned d = 0; d < io.GetNumberOfDimensions(); ++d)
  {
    if (io.GetDimensions(d) == 0)
    {
      return "it holds no voxels (its size is " + Axes(io, &itk::ImageIOBase::GetDimensions) + ")";
    }
  }
  for (unsigned d = 0; d < io.GetNumberOfDimensions() && d < 3; ++d)
  {
    const double spacing = io.GetSpacing(d);
    if (!(spacing >= SmallestVoxelSpacing && spacing <= LargestVoxelSpacing))
    {
      return "its voxel spacing " + Axes(io, &itk::ImageIOBase::GetSpacing) + " mm lies outside the voxel sizes of " +
             NumberText(SmallestVoxelSpacing) + " to " + NumberText(LargestVoxelSpacing) +
             " mm that a scan can have: is its header written wrong?";
    }
  }
  return std::string();
}

} // namespace tolv
