#ifndef WarpMapperOutputNames_h
#define WarpMapperOutputNames_h

#include <string>

namespace warpmapper
{

/** The two surfaces written for one aligned model. */
struct DeformityOutputNames
{
  std::string deformity;    ///< the reference surface carrying the model's deformity
  std::string oriDeformity; ///< the model's unaligned surface carrying the same values
};

/** Derives the output names from the file name of an aligned model "Aligned_<name>.stl" (or
 *  ".obj"): "Deformity_<name>.vtk" and "Ori_Deformity_<name>.vtk" in the same folder, the folder
 *  part kept character for character. Only the file name is looked at, so a folder whose name holds
 *  "Aligned_" stays as it is. Returns false, with `reason` naming the path, for any other file
 *  name. */
bool DeriveOutputNames(const std::string & alignedPath, DeformityOutputNames & names, std::string & reason);

} // namespace warpmapper

#endif
