/*
 * Makes boundary surfaces from masks and lays a subject's surface rigidly onto the template's.
 * BoundarySurface supplies the polydata that RigidAlignICP takes, and SettledMovement supplies its
 * stopping threshold. The alignment comes back in two opposite directions: as the subject's points
 * moved onto the template, and as a transform from template points back to the subject.
 */
#include "MaskAveragerRigidAlign.h"
#include "MaskAveragerMaskFiles.h"

#include "tolvExtractMaskSurface.h"
#include "tolvMeshConversion.h"
#include "tolvPhysicalRange.h"

#include <vtkIterativeClosestPointTransform.h>
#include <vtkLandmarkTransform.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkTransformPolyDataFilter.h>

namespace maskaverager
{

template <typename TImage>
vtkSmartPointer<vtkPolyData> BoundarySurface(const TImage * mask, unsigned objectValue, const std::string & fileName,
                                             std::string & message)
{
  const tolv::MeshType::Pointer mesh = tolv::ExtractMaskSurface(mask, objectValue);
  if (!mesh)
  {
    message = "cannot make the boundary surface of " + Quoted(fileName);
    return nullptr;
  }
  // Refused here because the iterative closest point search needs points on both surfaces.
  if (mesh->GetNumberOfCells() == 0)
  {
    message = "the mask " + Quoted(fileName) + " holds no object (no voxel of the value " + std::to_string(objectValue) +
              "), so it has no boundary surface";
    return nullptr;
  }
  vtkSmartPointer<vtkPolyData> surface;
  tolv::MeshToPolyData(mesh, surface);
  return surface;
}

double SettledMovement(double smallestSpacing)
{
  // The default is read from a fresh transform. With a default of 0.01, a spacing of half
  // FinestClinicalVoxel gives 0.005; at FinestClinicalVoxel itself both branches agree, so the
  // threshold has no jump.
  const double clinical = vtkSmartPointer<vtkIterativeClosestPointTransform>::New()->GetMaximumMeanDistance();
  return smallestSpacing < tolv::FinestClinicalVoxel ? clinical * smallestSpacing / tolv::FinestClinicalVoxel : clinical;
}

RigidAlignment RigidAlignICP(vtkPolyData * templateSurface, vtkPolyData * subject, int landmarks, int iterations,
                             double settledMovement)
{
  auto icp = vtkSmartPointer<vtkIterativeClosestPointTransform>::New();
  icp->SetSource(subject);
  icp->SetTarget(templateSurface);
  // Allows rotation and translation only; the landmark transform's default mode would also scale
  // the subject to fit.
  icp->GetLandmarkTransform()->SetModeToRigidBody();
  icp->StartByMatchingCentroidsOn();
  icp->SetMaximumNumberOfLandmarks(landmarks);
  icp->SetMaximumNumberOfIterations(iterations);
  icp->SetMeanDistanceModeToRMS();
  // Off by default in VTK: without it the movement is not tested and the threshold set below has
  // no effect.
  icp->CheckMeanDistanceOn();
  icp->SetMaximumMeanDistance(settledMovement);
  icp->Update();

  RigidAlignment result;
  auto move = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  move->SetInputData(subject);
  move->SetTransform(icp);
  move->Update();
  result.alignedSurface = move->GetOutput();

  // The matrix found maps subject points to template points, so it is inverted for
  // `templateToSubject`.
  auto inverse = vtkSmartPointer<vtkMatrix4x4>::New();
  vtkMatrix4x4::Invert(icp->GetMatrix(), inverse);
  itk::AffineTransform<double, 3>::MatrixType matrix;
  itk::AffineTransform<double, 3>::OutputVectorType translation;
  // The upper 3 x 3 block holds the rotation and the fourth column the translation. The ITK
  // transform's centre stays at the origin, so the two carry over unchanged.
  for (unsigned r = 0; r < 3; ++r)
  {
    for (unsigned c = 0; c < 3; ++c)
    {
      matrix(r, c) = inverse->GetElement(r, c);
    }
    translation[r] = inverse->GetElement(r, 3);
  }
  result.templateToSubject = itk::AffineTransform<double, 3>::New();
  result.templateToSubject->SetMatrix(matrix);
  result.templateToSubject->SetTranslation(translation);
  return result;
}

template vtkSmartPointer<vtkPolyData> BoundarySurface<MaskImageType>(const MaskImageType *, unsigned, const std::string &,
                                                                     std::string &);

} // namespace maskaverager
