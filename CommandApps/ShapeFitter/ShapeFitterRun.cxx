#include "ShapeFitterRun.h"
#include "ShapeFitterDeformation.h"
#include "ShapeFitterInputs.h"
#include "ShapeFitterLocalFrame.h"
#include "ShapeFitterObjectMask.h"
#include "ShapeFitterOutputNames.h"
#include "ShapeFitterTemplateInitialization.h"
#include "ShapeFitterVoxelLengths.h"

#include "tolvCMSGNode.h"
#include "tolvCreatedOutputs.h"
#include "tolvImageGeometry.h"
#include "tolvInitLogger.h"
#include "tolvNumberText.h"
#include "tolvOneLine.h"
#include "tolvWriteThroughTemporary.h"

#include <vtkPolyData.h>

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <exception>
#include <memory>
#include <sstream>

namespace shapefitter
{
namespace
{

/** Keeps the cause of a failed run, which is logged once the files the run wrote are removed, so
 *  that it is the last line on standard error. */
int Fail(std::string & failure, const std::string & message)
{
  failure = message;
  return 1;
}

/** The template node as ShapeFitter configures it: one object value, the density. */
std::unique_ptr<tolv::CMSGNode> ReadTemplateNode(const RunArguments & arguments)
{
  auto node = std::make_unique<tolv::CMSGNode>(arguments.templateFile, TemplateTypeCode(arguments.templateFile));
  node->SetObjectValueMode(0);
  node->SetRange(arguments.range);
  node->SetGamma(arguments.gamma);
  node->SetDoubleValue(0.0);
  node->AddObjectValue(static_cast<double>(arguments.density));
  tolv::CMSGNode::MatrixType zero;
  zero.Fill(0.0);
  node->SetMatrix(zero);
  node->SetVectorA(tolv::CMSGNode::VectorType(0.0));
  return node;
}

/** The mask with the one object that is fitted, and a warning for what was left out or added. */
MaskImageType::Pointer FitOneObject(MaskImageType * mask, const RunArguments & arguments, ObjectPreparation & what)
{
  MaskImageType::Pointer prepared = PrepareObject(mask, static_cast<unsigned short>(arguments.density), what);
  if (what.objects > 1)
  {
    BOOST_LOG_TRIVIAL(warning) << "the mask " << Quoted(arguments.inputFile) << " holds " << what.objects
                               << " separate objects of the value " << arguments.density << "; the largest ("
                               << what.keptVoxels << " voxels) is fitted, the other " << what.objects - 1 << " ("
                               << what.leftOutVoxels << " voxels) are left out";
  }
  if (what.touchesBorder)
  {
    BOOST_LOG_TRIVIAL(warning) << "the object of the value " << arguments.density << " touches the border of the mask "
                               << Quoted(arguments.inputFile)
                               << "; it is taken to end there (the surface closes at the image border)";
  }
  return prepared;
}

/** Why the mask's grid cannot carry the fit the arguments ask for: a --sample step that samples
 *  one voxel many times over (a spacing no scan has was refused as the mask was read). Empty when
 *  it can. */
std::string GridProblem(const MaskImageType * mask, const RunArguments & arguments)
{
  const double smallest = tolv::SmallestSpacing(*mask) * SmallestSampleInVoxels;
  if (arguments.sample < smallest)
  {
    std::ostringstream text;
    text << "--sample must be at least " << SmallestSampleInVoxels << " of the smallest voxel spacing of the mask "
         << Quoted(arguments.inputFile) << " (" << smallest << " mm) (it is " << tolv::NumberText(arguments.sample) << ")";
    return text.str();
  }
  return {};
}

/** Why the object is too small for a surface: empty when it spans MinimumObjectExtent voxels along
 *  every axis. */
std::string ObjectSizeProblem(const ObjectPreparation & what, const RunArguments & arguments)
{
  const auto & extent = what.keptExtent;
  if (std::min({ extent[0], extent[1], extent[2] }) >= MinimumObjectExtent)
  {
    return {};
  }
  return "the object of the value " + std::to_string(arguments.density) + " in the mask " + Quoted(arguments.inputFile) +
         " spans only " + std::to_string(extent[0]) + " x " + std::to_string(extent[1]) + " x " + std::to_string(extent[2]) +
         " voxels; a surface is fitted to an object of at least " + std::to_string(MinimumObjectExtent) +
         " voxels along every axis";
}

int Run(const RunArguments & given, std::string & failure)
{
  BOOST_LOG_TRIVIAL(info) << "Read parameters & data";
  RunArguments arguments = given;
  // Every output goes into the prefix's folder: one that takes no file is found before the long
  // work of reading, aligning and deforming.
  std::string message = tolv::OutputFolderProblem(OutputNames(arguments.prefix).model);
  if (!message.empty())
  {
    return Fail(failure, message);
  }
  std::unique_ptr<tolv::CMSGNode> node = ReadTemplateNode(arguments);
  if (!PrepareTemplate(*node, arguments.templateFile, message))
  {
    return Fail(failure, message);
  }
  MaskImageType::Pointer mask;
  if (!ReadImage(arguments.inputFile, static_cast<unsigned short>(arguments.density), mask, message))
  {
    return Fail(failure, message);
  }
  message = FollowVoxels(arguments, mask);
  if (!message.empty())
  {
    BOOST_LOG_TRIVIAL(info) << message;
    node->SetRange(arguments.range);
  }
  message = SampleRangeProblem(arguments);
  if (!message.empty())
  {
    return Fail(failure, message);
  }
  message = GridProblem(mask, arguments);
  if (!message.empty())
  {
    return Fail(failure, message);
  }
  if (!HasObjectVoxel(mask, static_cast<MaskImageType::PixelType>(arguments.density)))
  {
    return Fail(failure, "the mask " + Quoted(arguments.inputFile) + " holds no voxel of the value " +
                           std::to_string(arguments.density) + " (--density), so there is no object to fit");
  }
  ObjectPreparation what;
  mask = FitOneObject(mask, arguments, what);
  message = ObjectSizeProblem(what, arguments);
  if (!message.empty())
  {
    return Fail(failure, message);
  }
  BOOST_LOG_TRIVIAL(info) << "Read parameters & data: done";

  const LocalFrame frame(mask);
  frame.Enter(*node);
  const vtkSmartPointer<vtkPolyData> objectSurface = ObjectSurface(mask, node->GetMaxObjectValue(), message);
  if (!objectSurface)
  {
    return Fail(failure, message);
  }
  const OutputNames names(arguments.prefix);
  if (!InitializeTemplate(objectSurface, mask, *node, frame, names, arguments.initialization, message))
  {
    return Fail(failure, message);
  }
  if (!DeformTemplate(mask, objectSurface, std::move(node), frame, arguments, names, message))
  {
    return Fail(failure, message);
  }
  BOOST_LOG_TRIVIAL(info) << "Finish";
  return 0;
}

} // namespace

int RunShapeFitter(const RunArguments & arguments)
{
  if (!tolv::InitLogger(arguments.log))
  {
    return 1;
  }
  // Every output of the run, so that a failed run leaves none it wrote.
  const OutputNames names(arguments.prefix);
  tolv::CreatedOutputs outputs;
  outputs.Watch({ names.volumeMesh, names.templateMesh, names.initialized, names.model });
  int status = 1;
  std::string failure;
  try
  {
    status = Run(arguments, failure);
  }
  catch (const std::exception & e)
  {
    status = Fail(failure, "the fit failed: " + tolv::OneLine(e.what()));
  }
  if (status != 0)
  {
    tolv::RemoveOutputsOfFailedRun(outputs);
    BOOST_LOG_TRIVIAL(error) << failure;
  }
  return tolv::FinishLog(status);
}

} // namespace shapefitter
