#include "ShapeFitterOutputNames.h"
#include "ShapeFitterRun.h"

#include "tolvNumberText.h"
#include "tolvOutputGuard.h"

#include <vector>

namespace shapefitter
{
namespace
{

/** A value refused as the frame refuses one outside its range, named exactly (NumberText). */
std::string Refusal(const std::string & option, const std::string & allowed, double value)
{
  return option + " must be " + allowed + " (it is " + tolv::NumberText(value) + ")";
}

} // namespace

bool CheckArguments(const RunArguments & arguments, std::string & message)
{
  // The ranges of the single options are the constraints of the XML description, which the
  // command-line frame holds every value to; these are the ranges one option sets another.
  if (arguments.maxRing < arguments.minRing)
  {
    message = Refusal("--maxRing", "at least --minRing (" + std::to_string(arguments.minRing) + ")", arguments.maxRing);
    return false;
  }
  if (!(arguments.sample <= arguments.range))
  {
    message = Refusal("--sample", "at most --range (" + tolv::NumberText(arguments.range) + ")", arguments.sample);
    return false;
  }
  if (!(arguments.sample * LargestSamplesPerSearch >= arguments.range))
  {
    message = Refusal("--sample",
                      "at least --range / " + tolv::NumberText(LargestSamplesPerSearch) + " (" +
                        tolv::NumberText(arguments.range / LargestSamplesPerSearch) + ")",
                      arguments.sample);
    return false;
  }

  const OutputNames names(arguments.prefix);
  tolv::OutputGuard guard;
  guard.AddInput(arguments.inputFile);
  guard.AddInput(arguments.templateFile);
  std::vector<std::string> outputs = { names.initialized, names.model };
  if (arguments.initialization > 0)
  {
    outputs.insert(outputs.begin(), { names.volumeMesh, names.templateMesh });
  }
  for (const auto & output : outputs)
  {
    if (!guard.AddOutput(output, message))
    {
      return false;
    }
  }
  return true;
}

} // namespace shapefitter
