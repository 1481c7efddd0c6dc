#ifndef tolvWriteThroughTemporary_h
#define tolvWriteThroughTemporary_h

#include "tarvicWriteThroughTemporary.h"

#include <filesystem>
#include <string>

namespace tolv
{

/** The project's one writer through a temporary file (TarvicFiles): only a complete file replaces
 *  the target, and a failed write leaves an earlier target as it was. */
using tarvic::FolderWriteProblem;
using tarvic::TemporaryNameBeside;
using tarvic::WriteThroughTemporary;

/** Whether two paths name the same file (or would, once created), after resolving ".", ".."
 *  and symbolic links of their existing parts. */
bool IsSameFile(const std::filesystem::path & a, const std::filesystem::path & b);

/** Why `output` cannot be written for its folder, naming both ("the folder "out" of the output
 *  "out/model.stl" does not exist"), so that a run finds it before its long work; empty when the
 *  folder takes new files. */
std::string OutputFolderProblem(const std::string & output);

} // namespace tolv

#endif
