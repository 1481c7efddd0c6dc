#include "ShapeFitterOutputNames.h"
#include "ShapeFitterRun.h"

#include "tolvCMSGNode.h"
#include "tolvOutputGuard.h"

#include <cmath>
#include <sstream>

namespace shapefitter
{
namespace
{

template <typename T>
std::string Refusal(const std::string & option, const std::string & allowed, T value)
{
  std::ostringstream message;
  message << option << " must be " << allowed << " (it is " << value << ")";
  return message.str();
}

} // namespace

bool CheckArguments(const RunArguments & arguments, std::string & message)
{
  if (!(arguments.sample > 0.0))
  {
    message = Refusal("--sample", "greater than 0", arguments.sample);
    return false;
  }
  if (!(arguments.range >= 0.0))
  {
    message = Refusal("--range", "0 or more", arguments.range);
    return false;
  }
  if (!tolv::CMSGNode::IsLaplacianWeightType(arguments.weightType))
  {
    message = Refusal("--weightType", "from 0 to 7", arguments.weightType);
    return false;
  }
  if (arguments.minRing < 1)
  {
    message = Refusal("--minRing", "at least 1", arguments.minRing);
    return false;
  }
  if (arguments.maxRing < arguments.minRing)
  {
    message = Refusal("--maxRing", "at least --minRing (" + std::to_string(arguments.minRing) + ")", arguments.maxRing);
    return false;
  }
  if (arguments.density < 0 || arguments.density > 65535)
  {
    message = Refusal("--density", "from 0 to 65535", arguments.density);
    return false;
  }
  if (arguments.iterations < 1)
  {
    message = Refusal("--iter", "at least 1", arguments.iterations);
    return false;
  }
  if (!(arguments.edge >= 0.0) || !std::isfinite(arguments.edge))
  {
    message = Refusal("--edge", "0 or more", arguments.edge);
    return false;
  }
  if (arguments.direction < 0 || arguments.direction > 2)
  {
    message = Refusal("--direction", "0 (along the normal), 1 (against it) or 2 (both)", arguments.direction);
    return false;
  }
  if (arguments.initialization < 0 || arguments.initialization > 3)
  {
    message = Refusal("--init", "0 (none), 1 (rigid), 2 (similarity) or 3 (affine)", arguments.initialization);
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
