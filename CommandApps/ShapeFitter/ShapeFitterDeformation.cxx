/*
 * Deforms the aligned template until it lies on the object's boundary, then decides whether the
 * result may be saved. DeformTemplate puts the template node into a graph, and the decision object
 * and the filter both work on that graph and the same mask. After the deformation the surface must
 * have finite coordinates and pass CheckFit against the object with its cavities filled. Only then
 * is the model written, through the local frame. Failures come back as false with a text in
 * message.
 */
#include "ShapeFitterDeformation.h"
#include "ShapeFitterFitQuality.h"
#include "ShapeFitterTemplateInitialization.h"
#include "ShapeFitterVoxelLengths.h"

#include "tolvCLaplacianSimilarityTransformFilter.h"
#include "tolvCMSG.h"
#include "tolvCMSGImageFactorDecision_SurfaceNormal.h"
#include "tolvCMSGNode.h"
#include "tolvComputeVolume.h"
#include "tolvMeshFiles.h"
#include "tolvOneLine.h"

#include <boost/log/trivial.hpp>
#include <vtkPolyData.h>

namespace shapefitter
{
namespace
{

using DecisionType = tolv::CMSGImageFactorDecision_SurfaceNormal<MaskImageType>;
using FilterType = tolv::CLaplacianSimilarityTransformFilter<tolv::MeshType, tolv::MeshType, MaskImageType>;

// The decision keeps the address of the graph, so the graph must outlive it; DeformTemplate
// declares the graph first for that reason to hold. Range, edge and direction are also given to
// the filter from the same arguments, and the two sets should stay equal.
DecisionType::Pointer MakeDecision(tolv::CMSG & graph, MaskImageType * mask, const RunArguments & arguments)
{
  DecisionType::Pointer decision = DecisionType::New();
  decision->m_CMSG = &graph;
  decision->SetImage(mask);
  decision->SetSample(arguments.sample);
  decision->SetDirection(arguments.direction);
  decision->SetRange(arguments.range);
  decision->SetEdge(arguments.edge);
  return decision;
}

// Besides the filter it sets up the node, because the Laplacian weight type and parameter belong
// to the node and not to the filter.
FilterType::Pointer MakeFilter(tolv::CMSG & graph, tolv::CMSGNode & node, MaskImageType * mask, DecisionType * decision,
                               const RunArguments & arguments, const OutputNames & names)
{
  FilterType::Pointer filter = FilterType::New();
  filter->m_CMSG = &graph;
  filter->SetImage(mask);
  filter->SetDecision(decision);
  filter->SetIterations(arguments.iterations);
  filter->SetRange(arguments.range);
  filter->SetEdge(arguments.edge);
  filter->SetDirection(arguments.direction);
  filter->SetCloseDistance(0.0);
  filter->SetAuxiliaryMode(tolv::AuxiliaryModeNone);
  // One option feeds both thresholds, so --thresholdAlpha tightens or loosens the two together.
  filter->m_DisplacementThreshold = arguments.alphaThreshold;
  filter->m_MeanDisplacementThreshold = arguments.alphaThreshold;
  filter->SetCsvName(names.transformationCsv);
  filter->SetAlphaMode(tolv::AlphaModeAllVerticesRule);
  filter->SetMinAlpha(arguments.minAlpha);
  filter->SetMaxAlpha(arguments.maxAlpha);
  filter->SetAlphaSteps(0.0);
  filter->SetIgnoreConvergence(false);
  filter->SetAuxiliaryFlag(true);
  node.SetLaplacianWeightType(arguments.weightType);
  node.SetLaplacianParameter(1.0);
  filter->SetMaxRing(arguments.maxRing);
  filter->SetMinRing(arguments.minRing);
  return filter;
}

/** Whether the fitted surface may be written as the model. Logs how far it lies from the object.
 *  A surface that is not the object fails, with what to change where the options in millimetres
 *  do not suit the mask's voxels; one that the step limit stopped before it settled is kept with a
 *  warning while it lies near the object, as --iter asked for no more steps. A surface that is the
 *  object on average but reaches far from it somewhere is kept with a warning. */
bool CheckFit(const FitFigures & figures, const MaskImageType * mask, const LocalFrame & frame,
              const RunArguments & arguments, bool stepLimitReached, std::string & message)
{
  // Logged before the verdict, so the distances can be read for a refused fit too.
  BOOST_LOG_TRIVIAL(info) << FitDistancesText(figures);
  // Shared by both ways of accepting a surface. The worst point is in local coordinates and is
  // converted so that the warning names a place in the mask's own space.
  const auto warnOfFarPoint = [&]() {
    std::string warning;
    if (HasFarPoint(figures, mask, arguments.inputFile, frame.ToWorld(figures.worstPoint), warning))
    {
      BOOST_LOG_TRIVIAL(warning) << warning;
    }
  };
  const std::string problem = FitProblem(figures, mask, arguments.inputFile);
  if (problem.empty())
  {
    warnOfFarPoint();
    return true;
  }
  std::string far;
  // Both conditions are needed: a surface that settled in the wrong place fails even when it is
  // near, and one cut short fails when it is far. Only the returned answer counts here; the text
  // in far is not used.
  if (stepLimitReached && !IsFarFromObject(figures, mask, arguments.inputFile, far))
  {
    BOOST_LOG_TRIVIAL(warning) << problem << ": the deformation stopped at its limit of " << arguments.iterations
                               << " steps (--iter) before the surface settled on the object";
    warnOfFarPoint();
    return true;
  }
  message = problem + ": the fit did not find the object";
  const std::string advice = LengthAdvice(arguments, mask);
  if (!advice.empty())
  {
    message += "; " + advice;
  }
  return false;
}

} // namespace

// Takes over the node, which does not outlive the call, so the caller gets the result only through
// the saved file.
bool DeformTemplate(MaskImageType * mask, vtkPolyData * objectSurface, std::unique_ptr<tolv::CMSGNode> node,
                    const LocalFrame & frame, const RunArguments & arguments, const OutputNames & names,
                    std::string & message)
{
  // Bound before release() empties the pointer below. The reference stays usable because the graph
  // then holds the node itself.
  tolv::CMSGNode & surface = *node;
  tolv::CMSG graph;
  graph.Initialize();
  graph.AddNode(node.release(), 0);

  surface.StorePreviousNormals();
  surface.ComputeVertexNormals();
  surface.ClearExtMap();
  BOOST_LOG_TRIVIAL(info) << "optimizationTarNode Initialize Ext Map";

  const DecisionType::Pointer decision = MakeDecision(graph, mask, arguments);
  BOOST_LOG_TRIVIAL(info) << "imageDecision_SurfaceNormal";

  BOOST_LOG_TRIVIAL(info) << "Compute image volume";
  const auto density = static_cast<MaskImageType::PixelType>(arguments.density);
  double volume = 0.0;
  tolv::ComputeVolume(mask, density, density, volume);

  BOOST_LOG_TRIVIAL(info) << "Start deformation";
  const FilterType::Pointer filter = MakeFilter(graph, surface, mask, decision, arguments, names);
  BOOST_LOG_TRIVIAL(info) << "deformFilter parameter setting done";
  try
  {
    filter->InitializeDeformation();
    BOOST_LOG_TRIVIAL(info) << "deformFilter initialize done";
    // The 0 is the index under which the node was added to the graph. The volume is set after the
    // initialisation and before Deform.
    filter->SetNodeVolume(0, volume);
    filter->Deform();
  }
  catch (const itk::ExceptionObject & e)
  {
    // Only ITK exceptions become a message here; others pass on to the caller.
    message = "the deformation failed: " + tolv::OneLine(e.GetDescription());
    return false;
  }
  BOOST_LOG_TRIVIAL(info) << "End deformation";

  // Comes before the measuring, since distances and volumes of a surface with NaN or infinite
  // points would mean nothing.
  if (!AllPointsFinite(surface.GetMesh()))
  {
    message = "the deformation gave a surface whose coordinates are not all finite";
    return false;
  }
  // The fit is measured against the object as the closed surface sees it: with its cavities filled.
  vtkSmartPointer<vtkPolyData> closedSurface = objectSurface;
  // Stays the plain volume when FillCavities returns null. Otherwise it is replaced: an object of
  // 1000 cubic millimetres around a hollow of 50 is compared with 1050, although the filter was
  // given 1000.
  double closedVolume = volume;
  if (const MaskImageType::Pointer filled = FillCavities(mask, arguments.density))
  {
    closedSurface = ObjectSurface(filled, arguments.density, message);
    if (!closedSurface)
    {
      return false;
    }
    tolv::ComputeVolume(filled.GetPointer(), density, density, closedVolume);
  }
  // The unfilled mask is passed on together with figures measured on the filled object. The step
  // limit flag comes from the filter and must be read after Deform.
  if (!CheckFit(MeasureFit(surface.GetMesh(), closedSurface, closedVolume), mask, frame, arguments,
                filter->GetStepLimitReached(), message))
  {
    return false;
  }
  BOOST_LOG_TRIVIAL(info) << "Save the deformed model";
  // Saving can fail as well, and its result is the result of the whole call.
  return frame.SaveMesh(surface, names.model, tolv::MeshFileSTL, message);
}

} // namespace shapefitter
