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

} // namespace imagecheck
} // namespace tarvic

#endif
