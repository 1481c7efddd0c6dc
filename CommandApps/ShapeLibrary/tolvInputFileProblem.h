#ifndef tolvInputFileProblem_h
#define tolvInputFileProblem_h

#include <string>

namespace tolv
{

/** What keeps `path` from being read as an input file, as the end of an error line: "no such file"
 *  when nothing is there, "it is a folder" for a folder, and an empty text when it names a file
 *  (or anything else that can be opened for reading, such as a pipe). Checked before a file is
 *  handed to a reader, which would otherwise report a folder with a page of its own diagnostics
 *  or as a file it does not recognise. */
std::string InputFileProblem(const std::string & path);

} // namespace tolv

#endif
