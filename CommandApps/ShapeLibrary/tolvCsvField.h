#ifndef tolvCsvField_h
#define tolvCsvField_h

#include <string>

namespace tolv
{

/** One field of a comma-separated record, written as RFC 4180 writes it: as it is, unless it holds
 *  a comma, a double quote, a carriage return or a line feed; then in double quotes, with every
 *  double quote inside doubled. Plain paths and numbers stay as they are. */
std::string CsvField(const std::string & text);

} // namespace tolv

#endif
