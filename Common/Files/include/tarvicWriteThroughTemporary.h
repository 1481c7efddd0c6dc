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

/** Why no new file can be made in `folder` (the current folder when empty), said of the folder
 *  without its name: "does not exist", "is no folder", "is not writable (permission denied)",
 *  "is on a read-only file system" or the system's reason. Empty when one can. Found by making and
 *  removing a hidden empty file there (TemporaryNameBeside), so that it is what a writer meets,
 *  whatever the folder's mode bits say. */
std::string FolderWriteProblem(const std::filesystem::path & folder);

/** Writes `target` in one step as far as readers can tell: `write` writes the temporary file it is
 *  given (TemporaryNameBeside) and returns false, with a reason, on failure; only a complete file
 *  replaces the target. On failure the temporary file is removed, an earlier target is left as it
 *  was, and `reason` says why: "its folder ..." when the folder takes no new file
 *  (FolderWriteProblem), otherwise the writer's reason with the temporary name replaced by the
 *  target's, or why the rename failed. */
bool WriteThroughTemporary(const std::filesystem::path & target,
                           const std::function<bool(const std::string & temporary, std::string & reason)> & write,
                           std::string & reason);

} // namespace tarvic

#endif
