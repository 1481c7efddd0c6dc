/*
 * Builds one comparison's CSV record in a new string stream, whose default format prints six
 * significant digits: 468.75 stays as it is, 1234.5678 becomes 1234.57.
 */
#include "DiceMeterResultLine.h"

#include "tolvCsvField.h"

#include <sstream>

namespace dicemeter
{

std::string FormatResultLine(int label, const std::string & image1, const std::string & image2,
                             const OverlapMeasures & measures)
{
  std::ostringstream line;
  line << label << ',' << tolv::CsvField(image1) << ',' << tolv::CsvField(image2) << ',' << measures.volume1 << ','
       << measures.volume2 << ',' << measures.dice << ',' << measures.meanContourDistance << ','
       << measures.hausdorffDistance << '\n';
  return line.str();
}

} // namespace dicemeter
