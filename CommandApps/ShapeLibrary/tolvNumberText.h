#ifndef tolvNumberText_h
#define tolvNumberText_h

#include <string>

namespace tolv
{

/** A number as a message names it: in the stream's form (20, 0.0009, 1e-30, -1), with more than
 *  its six significant digits where the value needs them to read back the same (1000.001,
 *  1099511627777), where the stream would show 1000 or 1.09951e+12 and hide why it was refused. */
std::string NumberText(double value);

/** A number read from a file that may store it in single precision (a NIfTI header's spacing): as
 *  NumberText, but a value that is a float is written in the fewest digits that read back as that
 *  float (1e-30 and 0.7, not 1.0000000031710769e-30 and 0.699999988079071). */
std::string StoredNumberText(double value);

} // namespace tolv

#endif
