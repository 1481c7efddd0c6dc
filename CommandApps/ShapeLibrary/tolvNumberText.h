#ifndef tolvNumberText_h
#define tolvNumberText_h

#include <string>

namespace tolv
{

/** A number as a message names it: in the fewest digits that read back as the same value
 *  (1000.001, 1099511627777, 1e-30, -1), where the stream's six significant digits would show
 *  1000 or 1.09951e+12 and hide why the value was refused. */
std::string NumberText(double value);

} // namespace tolv

#endif
