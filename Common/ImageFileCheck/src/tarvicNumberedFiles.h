#ifndef tarvicNumberedFiles_h
#define tarvicNumberedFiles_h

#include <cstdint>
#include <string>
#include <vector>

namespace tarvic
{
namespace imagecheck
{

/** Most files one image's voxels are read from. */
constexpr std::int64_t MostDataFiles = 1 << 16;

/** The names of numbered data files as NRRD and MetaImage headers give them ("slice%03d.raw 1 40
 *  1": a pattern with one printf conversion of a whole number, then the first number, the last and
 *  the step). The pattern is expanded here, never handed to printf, so that a header cannot make it
 *  do anything but number files. Returns false with `problem` for a pattern of another kind, a
 *  step of 0 or one that never reaches the last number, or more than MostDataFiles names. */
bool NumberedFileNames(const std::string & pattern, std::int64_t first, std::int64_t last, std::int64_t step,
                       std::vector<std::string> & names, std::string & problem);

/** Whether `fileCount` data files, each holding the voxels of the first `fileAxes` axes of an
 *  image of `sizes` (one file for each voxel of the other axes), make up the image, as NRRD and
 *  MetaImage readers read them: each file is read into its own place, so that a count other than
 *  the product of the other axes' sizes leaves voxels unread or writes past the image. When
 *  `fileAxes` is the number of axes, the files share the voxel data evenly (NRRD). Returns the
 *  problem, or an empty text. */
std::string DataFileCountProblem(const std::vector<std::int64_t> & sizes, std::int64_t fileAxes, std::size_t fileCount);

} // namespace imagecheck
} // namespace tarvic

#endif
