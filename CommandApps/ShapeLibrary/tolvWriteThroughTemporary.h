#ifndef tolvWriteThroughTemporary_h
#define tolvWriteThroughTemporary_h

#include <filesystem>
#include <functional>
#include <string>

namespace tolv
{

/** A name for a temporary file beside `target`, in the same folder and ending in the same file
 *  name, so that writers that choose their format by extension (".nii.gz", ".vtk") still do. */
std::filesystem::path TemporaryNameBeside(const std::filesystem::path & target);

/** Writes `target` in one step as far as readers can tell: `write` writes the temporary file it is
 *  given and returns false (with a reason) on failure; only a complete file replaces the target.
 *  On failure the temporary file is removed, an earlier target is left as it was, and `reason`
 *  says why. */
bool WriteThroughTemporary(const std::filesystem::path & target,
                           const std::function<bool(const std::string & temporary, std::string & reason)> & write,
                           std::string & reason);

/** Whether two paths name the same file (or would, once created), after resolving ".", ".."
 *  and symbolic links of their existing parts. */
bool IsSameFile(const std::filesystem::path & a, const std::filesystem::path & b);

} // namespace tolv

#endif
