/*
 * Fits the options in millimetres to the mask's voxels: defaults shrink for fine voxels, and
 * values far from the suited ones get a line of advice. One table of member pointers lets
 * FollowVoxels and LengthAdvice walk the same options. FollowVoxels changes the caller's
 * arguments, while LengthAdvice only reads them. Both return empty text when there is nothing to
 * report.
 */
#include "ShapeFitterVoxelLengths.h"

#include "tolvImageGeometry.h"
#include "tolvNumberText.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string>

namespace shapefitter
{
namespace
{

/** One option in millimetres: its flag, and where RunArguments keeps its value and whether it was
 *  given. */
struct LengthOption
{
  const char * flag;
  double RunArguments::*value;
  bool RunArguments::*given;
};

const std::array<LengthOption, 3> LengthOptions = { {
  { "--sample", &RunArguments::sample, &RunArguments::sampleGiven },
  { "--range", &RunArguments::range, &RunArguments::rangeGiven },
  { "--thresholdAlpha", &RunArguments::alphaThreshold, &RunArguments::alphaThresholdGiven },
} };

std::string SpacingText(const MaskImageType * mask)
{
  const auto & spacing = mask->GetSpacing();
  if (spacing[0] == spacing[1] && spacing[1] == spacing[2])
  {
    return tolv::StoredNumberText(spacing[0]);
  }
  return tolv::StoredNumberText(spacing[0]) + " x " + tolv::StoredNumberText(spacing[1]) + " x " +
         tolv::StoredNumberText(spacing[2]);
}

/** The default scaled for the voxels, to the six digits the log shows it with: the run takes the
 *  value the log names (a spacing stored in single precision would add digits of its own). */
double ScaledDefault(double value, double scale)
{
  std::ostringstream text;
  // The stream's default precision rounds to six significant digits: 0.1 scaled by 0.123456789
  // becomes 0.0123457.
  text << value * scale;
  return std::stod(text.str());
}

} // namespace

double DefaultLengthScale(const MaskImageType * mask)
{
  // Capped at 1, so coarser voxels never enlarge the defaults; a spacing half of
  // FinestDefaultVoxel gives 0.5.
  return std::min(1.0, tolv::SmallestSpacing(*mask) / FinestDefaultVoxel);
}

std::string FollowVoxels(RunArguments & arguments, const MaskImageType * mask)
{
  const double scale = DefaultLengthScale(mask);
  // Exact comparison is enough, since std::min hands back the 1.0 itself when the cap applies.
  if (scale == 1.0)
  {
    return {};
  }
  // Scaling starts from fresh defaults rather than the current values, so a second call does not
  // shrink an option twice.
  const RunArguments defaults;
  std::ostringstream text;
  for (const LengthOption & option : LengthOptions)
  {
    if (!(arguments.*option.given))
    {
      arguments.*option.value = ScaledDefault(defaults.*option.value, scale);
      text << (text.tellp() > 0 ? ", " : "") << option.flag << " " << arguments.*option.value;
    }
  }
  // Nothing was changed when every option was given. Run relies on this: text that is not empty
  // makes it pass the new range to the template node.
  if (text.tellp() == 0)
  {
    return {};
  }
  std::ostringstream line;
  line << "the mask's voxels of " << SpacingText(mask) << " mm are finer than the " << FinestDefaultVoxel
       << " mm that the defaults of the options in millimetres are made for; left out, they follow the voxels: "
       << text.str() << " (" << scale << " times the defaults)";
  return line.str();
}

std::string LengthAdvice(const RunArguments & arguments, const MaskImageType * mask)
{
  const double scale = DefaultLengthScale(mask);
  const double voxel = tolv::SmallestSpacing(*mask);
  const RunArguments defaults;
  std::ostringstream text;
  for (const LengthOption & option : LengthOptions)
  {
    const double value = arguments.*option.value;
    const double suited = ScaledDefault(defaults.*option.value, scale);
    // The band is a factor of LengthMismatch either way around the suited value; a value exactly
    // on a limit is reported. Options the user gave and those left out are judged alike.
    if (value > suited / LengthMismatch && value < suited * LengthMismatch)
    {
      continue;
    }
    text << (text.tellp() > 0 ? "; " : "") << option.flag << " " << tolv::NumberText(value) << " is " << value / voxel
         << " voxels, take " << suited << " (" << suited / value << " times it)";
  }
  if (text.tellp() == 0)
  {
    return {};
  }
  return "the options in millimetres do not suit the mask's voxels of " + tolv::StoredNumberText(voxel) +
         " mm (its smallest spacing): " + text.str() + " (left out, each takes that value)";
}

} // namespace shapefitter
