/*
 * Checks the three spacings against the limits in the header; an empty text means that all of them
 * lie within, bounds included.
 */
#include "tolvPhysicalRange.h"

#include <sstream>

namespace tolv
{

std::string SpacingProblem(const itk::Vector<double, 3> & spacing)
{
  for (unsigned d = 0; d < 3; ++d)
  {
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(spacing[d] >= SmallestVoxelSpacing && spacing[d] <= LargestVoxelSpacing))
    {
      std::ostringstream problem;
      problem << "its voxel spacing of " << spacing[0] << " x " << spacing[1] << " x " << spacing[2]
              << " mm lies outside the physical range of " << SmallestVoxelSpacing << " to " << LargestVoxelSpacing
              << " mm per voxel";
      return problem.str();
    }
  }
  return {};
}

} // namespace tolv
