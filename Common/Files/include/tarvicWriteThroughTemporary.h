#ifndef tarvicWriteThroughTemporary_h
#define tarvicWriteThroughTemporary_h

#include <filesystem>
#include <functional>
#include <string>

namespace tarvic
{

/** A name for a temporary file beside `target`: in the same folder, hidden (".part-<process>-<n>-"),
 *  different for every call in the process, and ending in the target's file name, so that writers
 *  that choose their format by extension (".nii.gz", ".vtk") still do. */
std::filesystem::path TemporaryNameBeside(const std::filesystem::path & target);

/** Writes `target` in one step as far as readers can tell: `write` writes the temporary file it is
 *  given (TemporaryNameBeside) and returns false, with a reason, on failure; only a complete file
 *  replaces the target. On failure the temporary file is removed, an earlier target is left as it
 *  was, and `reason` says why (the writer's reason, or why the rename failed). */
bool WriteThroughTemporary(const std::filesystem::path & target,
                           const std::function<bool(const std::string & temporary, std::string & reason)> & write,
                           std::string & reason);

} // namespace tarvic

#endif
