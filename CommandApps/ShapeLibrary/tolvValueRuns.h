#ifndef tolvValueRuns_h
#define tolvValueRuns_h

#include "tolvImageFiles.h"

#include <itkImageBase.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tolv
{

/** Voxels along x in one row of a 3-D image: x from `begin` up to, not including, `end` in row
 *  `row` (y + z times the size along y). */
struct ValueRun
{
  std::size_t row = 0;
  std::size_t begin = 0;
  std::size_t end = 0;

  bool operator==(const ValueRun & other) const { return row == other.row && begin == other.begin && end == other.end; }
};

/** The voxels of one value of an image, as runs along x in the order of the image's voxels. */
struct ValueRuns
{
  /** The image's grid (size, spacing, origin, direction), without voxels. */
  itk::ImageBase<3>::Pointer grid;
  std::vector<ValueRun> runs;
  /** The lowest and the highest value of the image, as the file stores them. */
  double lowest = 0.0;
  double highest = 0.0;
};

/** Reads which voxels of a 3-D image of one value per voxel (of any scalar pixel type, in any
 *  format ITK reads) hold `value`, compared as the file stores it (1.5 and 65537 are not 1), as
 *  runs along x: memory for the runs only, never for the image (where the file's values are read
 *  straight from it: tarvic::ReadVoxelData). Returns false and fills `reason` (without the file
 *  name) as ReadValueMask does, a value that is no whole number included. */
bool ReadValueRuns(const std::string & fileName, ImageGridNeed need, double value, ValueRuns & runs, std::string & reason);

} // namespace tolv

#endif
