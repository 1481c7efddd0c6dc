#ifndef tolvListFile_h
#define tolvListFile_h

#include <string>
#include <vector>

namespace tolv
{

/** Reads a list file whole and splits it at every line feed, keeping empty parts (a file that
 *  ends with a line feed yields one empty last line). A carriage return before a line feed, or at
 *  the end of the file, is dropped, so lists written with CR LF ends read like LF lists.
 *  Returns false when the file cannot be opened. */
bool ReadListFileLines(const std::string & path, std::vector<std::string> & lines);

/** The comma-separated fields of one list line, empty fields included. */
std::vector<std::string> SplitListFields(const std::string & line);

} // namespace tolv

#endif
