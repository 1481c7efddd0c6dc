/*
 * Cuts an aligned model's path into folder, prefix, name and ending, and builds the two output
 * paths from the folder and the name.
 */
#include "WarpMapperOutputNames.h"
#include "WarpMapperText.h"

namespace warpmapper
{
namespace
{

const std::string AlignedPrefix = "Aligned_";

// Without a separator the name starts at 0; a path that ends in one gives an empty file name,
// which is refused later.
std::size_t FileNameStart(const std::string & path)
{
#ifdef _WIN32
  const std::size_t separator = path.find_last_of("/\\");
#else
  const std::size_t separator = path.rfind('/');
#endif
  return separator == std::string::npos ? 0 : separator + 1;
}

} // namespace

bool DeriveOutputNames(const std::string & alignedPath, DeformityOutputNames & names, std::string & reason)
{
  const std::size_t start = FileNameStart(alignedPath);
  const std::string folder = alignedPath.substr(0, start);
  const std::string fileName = alignedPath.substr(start);

  std::size_t endingLength = 0;
  for (const char * ending : { ".stl", ".obj", ".vtk" })
  {
    if (EndsWith(fileName, ending))
    {
      // Holds for all three endings; one of another length would need its own value here.
      endingLength = 4;
    }
  }
  // The size test refuses an empty name: "Aligned_.stl" has 12 characters, exactly 8 + 4.
  if (fileName.compare(0, AlignedPrefix.size(), AlignedPrefix) != 0 || endingLength == 0 ||
      fileName.size() <= AlignedPrefix.size() + endingLength)
  {
    reason = "the aligned model " + Quoted(alignedPath) +
             " is not named \"Aligned_<name>.stl\", \".obj\" or \".vtk\", so no output names can be derived "
             "from it";
    return false;
  }
  const std::string name = fileName.substr(AlignedPrefix.size(), fileName.size() - AlignedPrefix.size() - endingLength);
  names.deformity = folder + "Deformity_" + name + ".vtk";
  names.oriDeformity = folder + "Ori_Deformity_" + name + ".vtk";
  return true;
}

} // namespace warpmapper
