#ifndef tolvListFile_h
#define tolvListFile_h

#include <string>
#include <vector>

namespace tolv
{

/** Reads a list file whole and splits it at every line feed, keeping empty parts (a file that
 *  ends with a line feed yields one empty last line). A carriage return before a line feed, or at
 *  the end of the file, is dropped, so lists written with CR LF ends read like LF lists; a UTF-8
 *  byte-order mark at the start of the file (as editors on Windows write one) is passed over.
 *  Returns false when the file cannot be opened (`problem` empty) or a line holds a control
 *  character, which no path or name in a list can carry (`problem` names the line and the
 *  character, as in "line 3 holds the control character \x00, which no list entry may hold"); a
 *  line of spaces and tabs alone is a blank line, which the readers skip, and is not refused. */
bool ReadListFileLines(const std::string & path, std::vector<std::string> & lines, std::string & problem);

/** Whether a list line is blank: spaces and tabs alone, or nothing. The readers skip such lines. */
bool IsBlankListLine(const std::string & line);

/** The comma-separated fields of one list line, empty fields included. */
std::vector<std::string> SplitListFields(const std::string & line);

} // namespace tolv

#endif
