#ifndef DiceMeterResultLine_h
#define DiceMeterResultLine_h

#include "DiceMeterOverlap.h"

#include <string>

namespace dicemeter
{

/** "label,image1,image2,volume1,volume2,dice,meanContourDistance,hausdorffDistance" and a line
 *  feed; the paths as given, the reals with six significant digits. */
std::string FormatResultLine(int label, const std::string & image1, const std::string & image2,
                             const OverlapMeasures & measures);

/** Appends `line` to the text file `fileName`, creating it when missing. Returns false, with the
 *  file as it was and `message` saying why, when it cannot be opened or written. */
bool AppendResultLine(const std::string & fileName, const std::string & line, std::string & message);

} // namespace dicemeter

#endif
