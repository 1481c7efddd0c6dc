#ifndef tarvicDataFilesFolder_h
#define tarvicDataFilesFolder_h

#include "tarvicVoxelDataLayout.h"

#include <string>

namespace tarvic
{
namespace imagecheck
{

/** Why the data files that `layout` names (the one data file, or every piece of a list or pattern)
 *  do not all lie inside the folder of its header, or an empty text: a file from the archive names
 *  only files beside it. Paths are compared as the system resolves them (".." and links followed),
 *  so neither "../../etc/passwd" nor a link out of the folder passes. */
std::string DataFilesOutsideFolderProblem(const VoxelDataLayout & layout);

} // namespace imagecheck
} // namespace tarvic

#endif
