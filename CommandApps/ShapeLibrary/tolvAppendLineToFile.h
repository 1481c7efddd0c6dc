#ifndef tolvAppendLineToFile_h
#define tolvAppendLineToFile_h

#include <string>

namespace tolv
{

/** Appends `line` (with its line end) to the text file `fileName`, creating it when missing. A
 *  file whose last line has no line end gets one first, so that the new line never joins it.
 *  Returns false, with the file as it was and `message` naming the file and the reason, when it
 *  cannot be opened or written. */
bool AppendLineToFile(const std::string & fileName, const std::string & line, std::string & message);

} // namespace tolv

#endif
