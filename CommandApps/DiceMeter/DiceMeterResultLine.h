#ifndef DiceMeterResultLine_h
#define DiceMeterResultLine_h

#include "DiceMeterOverlap.h"

#include <string>

namespace dicemeter
{

/** "label,image1,image2,volume1,volume2,dice,meanContourDistance,hausdorffDistance" and a line
 *  feed; the paths as given (in double quotes, as CSV quotes them, when they hold a comma, a
 *  double quote or a line end), the reals with six significant digits. */
std::string FormatResultLine(int label, const std::string & image1, const std::string & image2,
                             const OverlapMeasures & measures);

} // namespace dicemeter

#endif
