/*
 * Rewrites the colour or scalar opacity nodes of a transfer function from a few parameters. Each
 * function here reads the current range, clears the VTK function concerned and adds nodes at
 * absolute scalar positions. The range therefore has to be set beforehand, and a later SetRange
 * does not move the nodes.
 */
#include "orvaTransferFunctionPresets.h"

#include "orvaTransferFunction.h"

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace orva
{
namespace
{

using Stops = std::vector<std::array<double, 4>>; // position from 0 to 1, red, green, blue

// Built on first use, so it does not depend on the initialisation order of other static objects.
const std::map<std::string, Stops> & Maps()
{
  static const std::map<std::string, Stops> maps{
    { "Cool to warm", { { 0.0, 0.23, 0.30, 0.75 }, { 0.5, 0.87, 0.87, 0.87 }, { 1.0, 0.71, 0.02, 0.15 } } },
    { "Rainbow",
      { { 0.0, 0.0, 0.0, 1.0 },
        { 0.25, 0.0, 1.0, 1.0 },
        { 0.5, 0.0, 1.0, 0.0 },
        { 0.75, 1.0, 1.0, 0.0 },
        { 1.0, 1.0, 0.0, 0.0 } } },
    { "Greyscale", { { 0.0, 0.0, 0.0, 0.0 }, { 1.0, 1.0, 1.0, 1.0 } } },
    { "Hot iron", { { 0.0, 0.0, 0.0, 0.0 }, { 0.4, 0.9, 0.0, 0.0 }, { 0.8, 1.0, 0.9, 0.0 }, { 1.0, 1.0, 1.0, 1.0 } } },
  };
  return maps;
}

} // namespace

std::vector<std::string> GetColorPresetNames()
{
  // Written out because std::map iterates alphabetically, which would put "Rainbow" last. A map
  // added to Maps() needs its name here too.
  return { "Cool to warm", "Rainbow", "Greyscale", "Hot iron" };
}

bool ApplyColorPreset(TransferFunction & function, const std::string & name)
{
  const auto it = Maps().find(name);
  // The name is checked before any point is removed, so an unknown one leaves the colours as they
  // were.
  if (it == Maps().end())
  {
    return false;
  }
  const std::array<double, 2> range = function.GetRange();
  vtkColorTransferFunction * colour = function.GetColorTransferFunction();
  colour->RemoveAllPoints();
  for (const auto & stop : it->second)
  {
    // Stretches the stop over the range: on -100 to 300, the stop at 0.5 lands at -100 + 0.5 * 400
    // = 100.
    colour->AddRGBPoint(range[0] + stop[0] * (range[1] - range[0]), stop[1], stop[2], stop[3]);
  }
  return true;
}

void ApplyThresholdOpacity(TransferFunction & function, double threshold)
{
  const std::array<double, 2> range = function.GetRange();
  threshold = std::clamp(threshold, range[0], range[1]);
  // The jump is a ramp a thousandth of the range wide. On 0 to 1000 with threshold 300, the nodes
  // are 0 at 0, 0 at 299, 1 at 300 and 1 at 1000.
  const double step = std::max((range[1] - range[0]) * 1e-3, 1e-9);
  vtkPiecewiseFunction * opacity = function.GetScalarOpacityFunction();
  opacity->RemoveAllPoints();
  opacity->AddPoint(range[0], 0.0);
  // At the lower bound there is no ramp: the point added next replaces the 0 at that position,
  // making the whole range opaque.
  if (threshold > range[0])
  {
    opacity->AddPoint(std::max(threshold - step, range[0]), 0.0);
  }
  opacity->AddPoint(threshold, 1.0);
  opacity->AddPoint(range[1], 1.0);
}

void ApplyBellOpacity(TransferFunction & function, double centre, double width, double peak)
{
  const std::array<double, 2> range = function.GetRange();
  // The floor on the width keeps the division by `half` below from dividing by zero.
  const double half = std::max(width, 1e-9) / 2.0;
  vtkPiecewiseFunction * opacity = function.GetScalarOpacityFunction();
  opacity->RemoveAllPoints();
  opacity->AddPoint(range[0], 0.0);
  opacity->AddPoint(range[1], 0.0);
  // A smooth bump (cosine squared) sampled at nine points.
  for (int i = 0; i <= 8; ++i)
  {
    // With centre 50 and width 40, x runs from 30 to 70 in steps of 5; at x = 40 the cosine is
    // that of 45 degrees, so the opacity is half the peak. Samples outside the range are dropped.
    const double x = centre - half + i * (2.0 * half / 8.0);
    const double shape = std::cos((x - centre) / half * M_PI / 2.0);
    if (x >= range[0] && x <= range[1])
    {
      opacity->AddPoint(x, peak * shape * shape);
    }
  }
}

} // namespace orva
