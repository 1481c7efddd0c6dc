#ifndef tolvOneLine_h
#define tolvOneLine_h

#include <string>

namespace tolv
{

/** A text (such as an ITK exception's description) on one line: every run of white space, line
 *  ends included, becomes one blank, and none is left at either end. */
std::string OneLine(const std::string & text);

} // namespace tolv

#endif
