#include "ShapeFitterOutputNames.h"
#include "ShapeFitterRun.h"
#include "ShapeFitterVoxelLengths.h"

#include "tolvNumberText.h"
#include "tolvOutputGuard.h"

#include <sstream>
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

std::string SampleRangeProblem(const RunArguments & arguments, bool longerStep, bool tooManySteps)
{
  if (longerStep && !(arguments.sample <= arguments.range))
  {
    return Refusal("--sample", "at most --range (" + tolv::NumberText(arguments.range) + ")", arguments.sample);
  }
  if (tooManySteps && !(arguments.sample * LargestSamplesPerSearch >= arguments.range))
  {
    return Refusal("--sample",
                   "at least --range / " + tolv::NumberText(LargestSamplesPerSearch) + " (" +
                     tolv::NumberText(arguments.range / LargestSamplesPerSearch) + ")",
                   arguments.sample);
  }
  return {};
}

std::map<std::string, std::string> HelpNotes()
{
  const RunArguments defaults;
  const auto followsVoxels = [](double value) {
    std::ostringstream text;
    text << "mm; left out on a mask with voxels finer than " << FinestDefaultVoxel << " mm, it is "
         << value / FinestDefaultVoxel << " times the smallest voxel spacing";
    return text.str();
  };
  std::ostringstream fit;
  fit << "<prefix>_Model.stl is written only for a surface of the object: on average within " << LargestMeanDistanceInVoxels
      << " voxels (of the coarsest spacing) of the object's boundary and the boundary "
      << "within as much of it, enclosing the object's volume to within " << 100.0 * LargestVolumeFraction
      << " % or to within a layer of " << LargestVolumeLayerInVoxels << " voxels over its boundary; otherwise the run fails";
  std::ostringstream limit;
  limit << "a run stopped at this limit before its surface settled keeps the surface, with a warning, while it lies on "
        << "average within " << LargestMeanDistanceInVoxels << " voxels of the object's boundary";
  return { { "_Prefix", fit.str() },
           { "_Sample", followsVoxels(defaults.sample) },
           { "_Range", followsVoxels(defaults.range) },
           { "_AlphaThreshold", followsVoxels(defaults.alphaThreshold) },
           { "_Iteraiton", limit.str() } };
}

bool CheckArguments(const RunArguments & arguments, std::string & message)
{
  // The ranges of the single options are the constraints of the XML description, which the
  // command-line frame holds every value to; these are the ranges one option sets another.
  if (arguments.maxRing < arguments.minRing)
  {
    message = Refusal("--maxRing", "at least --minRing (" + std::to_string(arguments.minRing) + ")", arguments.maxRing);
    return false;
  }
  // A length left out may still shrink to follow the mask's voxels, known once the mask is read,
  // but never grows: a given step longer than the range, or a given range beyond the reach of the
  // steps, is refused now whatever the voxels; the run checks the pair again once both are known.
  message = SampleRangeProblem(arguments, arguments.sampleGiven, arguments.rangeGiven);
  if (!message.empty())
  {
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
