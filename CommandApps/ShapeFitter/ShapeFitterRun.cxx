#include "ShapeFitterRun.h"
#include "ShapeFitterDeformation.h"
#include "ShapeFitterInputs.h"
#include "ShapeFitterObjectMask.h"
#include "ShapeFitterOutputNames.h"
#include "ShapeFitterTemplateInitialization.h"

#include "tolvCMSGNode.h"
#include "tolvInitLogger.h"
#include "tolvOneLine.h"

#include <boost/log/trivial.hpp>

#include <exception>
#include <memory>

namespace shapefitter
{
namespace
{

int Fail(const std::string & message)
{
  BOOST_LOG_TRIVIAL(error) << message;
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
MaskImageType::Pointer FitOneObject(MaskImageType * mask, const RunArguments & arguments)
{
  ObjectPreparation what;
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

int Run(const RunArguments & arguments)
{
  BOOST_LOG_TRIVIAL(info) << "Read parameters & data";
  std::unique_ptr<tolv::CMSGNode> node = ReadTemplateNode(arguments);
  std::string message;
  if (!PrepareTemplate(*node, arguments.templateFile, message))
  {
    return Fail(message);
  }
  MaskImageType::Pointer mask;
  if (!ReadImage(arguments.inputFile, static_cast<unsigned short>(arguments.density), mask, message))
  {
    return Fail(message);
  }
  if (!HasObjectVoxel(mask, static_cast<MaskImageType::PixelType>(arguments.density)))
  {
    return Fail("the mask " + Quoted(arguments.inputFile) + " holds no voxel of the value " +
                std::to_string(arguments.density) + " (--density), so there is no object to fit");
  }
  mask = FitOneObject(mask, arguments);
  BOOST_LOG_TRIVIAL(info) << "Read parameters & data: done";

  const OutputNames names(arguments.prefix);
  if (!InitializeTemplate(mask, *node, names, arguments.initialization, message))
  {
    return Fail(message);
  }
  if (!DeformTemplate(mask, std::move(node), arguments, names, message))
  {
    return Fail(message);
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
  int status = 1;
  try
  {
    status = Run(arguments);
  }
  catch (const std::exception & e)
  {
    status = Fail("the fit failed: " + tolv::OneLine(e.what()));
  }
  return tolv::FinishLog(status);
}

} // namespace shapefitter
