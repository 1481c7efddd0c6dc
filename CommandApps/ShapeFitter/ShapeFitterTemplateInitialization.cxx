#include "ShapeFitterTemplateInitialization.h"

#include "tolvCMSGNode.h"
#include "tolvExtractMaskSurface.h"
#include "tolvImageGeometry.h"
#include "tolvMeshConversion.h"
#include "tolvMeshFiles.h"

#include <boost/log/trivial.hpp>
#include <vtkIterativeClosestPointTransform.h>
#include <vtkLandmarkTransform.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace shapefitter
{
namespace
{

/** Root mean square movement of the landmarks in one iteration, in voxels, below which the
 *  registration has settled. */
constexpr double SettledMovement = 1e-3;

void SetLandmarkMode(vtkLandmarkTransform * landmarks, int initialization)
{
  switch (initialization)
  {
    case 1:
      landmarks->SetModeToRigidBody();
      break;
    case 2:
      landmarks->SetModeToSimilarity();
      break;
    case 3:
      landmarks->SetModeToAffine();
      break;
    default:
      break;
  }
}

using Coordinate = tolv::CMSGNode::PointType::ValueType;

/** Whether a position is finite and fits the mesh's coordinates. */
bool Storable(const double p[3])
{
  const double largest = std::numeric_limits<Coordinate>::max();
  for (int d = 0; d < 3; ++d)
  {
    if (!std::isfinite(p[d]) || std::abs(p[d]) > largest)
    {
      return false;
    }
  }
  return true;
}

/** Registers the template onto the mask surface and moves the node's vertices. */
bool AlignTemplate(vtkPolyData * target, const MaskImageType * mask, tolv::CMSGNode & node, const LocalFrame & frame,
                   const OutputNames & names, int initialization, std::string & message)
{
  BOOST_LOG_TRIVIAL(info) << "Template Initialization using Iterative Closest Point algorithm";
  std::cout << target->GetNumberOfPoints() << std::endl;
  BOOST_LOG_TRIVIAL(info) << "Save the extracted mesh";
  if (!tolv::WriteLegacyVTKFile(frame.ToWorld(target), names.volumeMesh, tolv::LegacyVTKEncoding::ASCII, message))
  {
    return false;
  }

  vtkSmartPointer<vtkPolyData> source;
  node.GetPolyData(source, false);
  std::cout << source->GetNumberOfPoints() << std::endl;
  BOOST_LOG_TRIVIAL(info) << "Save the extracted mesh";
  if (!tolv::WriteLegacyVTKFile(frame.ToWorld(source), names.templateMesh, tolv::LegacyVTKEncoding::ASCII, message))
  {
    return false;
  }

  const unsigned long n = node.GetNumberOfPoints();
  auto icp = vtkSmartPointer<vtkIterativeClosestPointTransform>::New();
  icp->SetSource(source);
  icp->SetTarget(target);
  SetLandmarkMode(icp->GetLandmarkTransform(), initialization);
  icp->StartByMatchingCentroidsOn();
  icp->SetMaximumNumberOfIterations(500);
  icp->SetMaximumNumberOfLandmarks(static_cast<int>(n));
  icp->SetMeanDistanceModeToRMS();
  // An end once the landmarks have stopped moving (a thousandth of a voxel, root mean square, in
  // one iteration) instead of always 500 iterations of about a second each on a large surface:
  // the registration differs from the 500-iteration one by far less than the mask's resolution.
  icp->CheckMeanDistanceOn();
  icp->SetMaximumMeanDistance(SettledMovement * tolv::SmallestSpacing(*mask));
  icp->Update();
  // The transform as registered now: the ICP transform itself would register again as soon as the
  // source surface (the node's own polydata) moves under it.
  auto registered = vtkSmartPointer<vtkTransform>::New();
  registered->SetMatrix(icp->GetMatrix());

  BOOST_LOG_TRIVIAL(info) << "Transform the template model: " << n;
  for (unsigned long i = 0; i < n; ++i)
  {
    tolv::CMSGNode::PointType p;
    node.GetPoint(i, p);
    const double original[3] = { p[0], p[1], p[2] };
    double moved[3];
    registered->TransformPoint(original, moved);
    if (!Storable(moved))
    {
      message = "the template initialisation moved vertex " + std::to_string(i) +
                " of the template to a position that is not finite";
      return false;
    }
    for (int d = 0; d < 3; ++d)
    {
      p[d] = static_cast<Coordinate>(moved[d]);
    }
    node.SetPoint(i, p);
  }
  return true;
}

} // namespace

vtkSmartPointer<vtkPolyData> ObjectSurface(const MaskImageType * mask, unsigned objectValue, std::string & message)
{
  const tolv::MeshType::Pointer mesh = tolv::ExtractMaskSurface(mask, objectValue);
  if (!mesh || mesh->GetNumberOfCells() == 0)
  {
    message = "cannot extract the surface of the voxels of value " + std::to_string(objectValue) + " from the mask";
    return nullptr;
  }
  vtkSmartPointer<vtkPolyData> surface;
  tolv::MeshToPolyData(mesh, surface);
  return surface;
}

bool InitializeTemplate(vtkPolyData * objectSurface, const MaskImageType * mask, tolv::CMSGNode & node,
                        const LocalFrame & frame, const OutputNames & names, int initialization, std::string & message)
{
  if (initialization > 0 && !AlignTemplate(objectSurface, mask, node, frame, names, initialization, message))
  {
    return false;
  }
  BOOST_LOG_TRIVIAL(info) << "Save the initialized template model";
  return frame.SaveMesh(node, names.initialized, tolv::MeshFileOBJ, message);
}

} // namespace shapefitter
