#include "tolvImageGeometry.h"
#include "tolvNumberText.h"
#include "tolvPhysicalRange.h"

#include <itkImageBase.h>
#include <itkImageIOBase.h>

#include <algorithm>
#include <sstream>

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
    text += (d ? " x " : "") + StoredNumberText(static_cast<double>((io.*value)(d)));
  }
  return text;
}

/** Whether a spacing lies in the range of a scan. Compared in single precision, in which NIfTI
 *  headers store spacings: a scan at the finest spacing, 1e-4 mm, reads back as 9.9999997e-05. */
bool IsSpacingOfAScan(double spacing)
{
  const auto stored = static_cast<float>(spacing);
  return stored >= static_cast<float>(SmallestVoxelSpacing) && stored <= static_cast<float>(LargestVoxelSpacing);
}

std::string RangeText()
{
  std::ostringstream text;
  text << SmallestVoxelSpacing << " to " << LargestVoxelSpacing;
  return text.str();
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
    if (!IsSpacingOfAScan(io.GetSpacing(d)))
    {
      return "its voxel spacing of " + Axes(io, &itk::ImageIOBase::GetSpacing) + " mm lies outside the voxel sizes of " +
             RangeText() + " mm that a scan can have: is its header written wrong?";
    }
  }
  return std::string();
}

double SmallestSpacing(const itk::ImageBase<3> & image)
{
  const auto & spacing = image.GetSpacing();
  return std::min({ spacing[0], spacing[1], spacing[2] });
}

} // namespace tolv
