#ifndef tolvOneLine_h
#define tolvOneLine_h

#include <string>

namespace tolv
{

/** A text (such as an ITK exception's description) on one line: every run of white space, line
 *  ends included, becomes one blank, and none is left at either end. */
std::string OneLine(const std::string & text);

/** A path or a name in double quotes, as error lines name files and values. Control characters
 *  in it are written as escapes (\n, \r, \t, \xHH), so that a file name cannot break an error line
 *  in two or send a terminal its commands. */
std::string Quoted(const std::string & text);

} // namespace tolv

#endif
