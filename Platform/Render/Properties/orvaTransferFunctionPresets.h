#ifndef orvaTransferFunctionPresets_h
#define orvaTransferFunctionPresets_h

#include <string>
#include <vector>

namespace orva
{

class TransferFunction;

/** The names of the colour maps a transfer function's colour can be set to, in the order a list
 *  shows them: "Cool to warm", "Rainbow", "Greyscale", "Hot iron". */
std::vector<std::string> GetColorPresetNames();

/** Replaces the colour function by the named map spread over the function's range; false (and
 *  nothing changed) for an unknown name. */
bool ApplyColorPreset(TransferFunction & function, const std::string & name);

/** Scalar opacity 0 below `threshold` and 1 from it on (over the function's range). */
void ApplyThresholdOpacity(TransferFunction & function, double threshold);

/** Scalar opacity as a bell: `peak` at `centre`, falling to 0 at `width` / 2 on either side. */
void ApplyBellOpacity(TransferFunction & function, double centre, double width, double peak = 1.0);

} // namespace orva

#endif
