/*
 * Turns a binary mask into a level set, cuts a level set back to a mask and smooths a surface,
 * each by one ITK or VTK filter that is run before the function returns. The templates are defined
 * here and instantiated for `MaskImageType` alone, so another image type needs its own lines at
 * the end.
 */
#include "MaskAveragerSmoothSurface.h"

#include <itkAntiAliasBinaryImageFilter.h>
#include <itkBinaryThresholdImageFilter.h>
#include <vtkPolyData.h>
#include <vtkSmoothPolyDataFilter.h>

namespace maskaverager
{

template <typename TImage>
LevelSetImageType::Pointer AntiAliasMask(const TImage * mask)
{
  auto antiAlias = itk::AntiAliasBinaryImageFilter<TImage, LevelSetImageType>::New();
  antiAlias->SetInput(mask);
  antiAlias->SetMaximumRMSError(0.1);
  antiAlias->SetNumberOfIterations(50);
  antiAlias->SetNumberOfLayers(2);
  antiAlias->Update();
  LevelSetImageType::Pointer levelSet = antiAlias->GetOutput();
  // Detaches the image from the filter, so that a later update of it cannot run the filter again.
  levelSet->DisconnectPipeline();
  return levelSet;
}

template <typename TImage>
typename TImage::Pointer LevelSetToMask(const LevelSetImageType * levelSet, typename TImage::PixelType insideValue)
{
  auto threshold = itk::BinaryThresholdImageFilter<LevelSetImageType, TImage>::New();
  threshold->SetInput(levelSet);
  // The band reaches half a unit outside the zero boundary: -0.3 becomes inside and -0.6 outside.
  // The upper limit cuts too, so 3.2 would become 0.
  threshold->SetLowerThreshold(-0.5f);
  threshold->SetUpperThreshold(3.1f);
  threshold->SetInsideValue(insideValue);
  threshold->SetOutsideValue(0);
  threshold->Update();
  typename TImage::Pointer mask = threshold->GetOutput();
  mask->DisconnectPipeline();
  return mask;
}

vtkSmartPointer<vtkPolyData> SmoothSurface(vtkPolyData * surface)
{
  auto smooth = vtkSmartPointer<vtkSmoothPolyDataFilter>::New();
  smooth->SetInputData(surface);
  smooth->SetConvergence(0.0);
  smooth->SetNumberOfIterations(800);
  smooth->Update();
  return smooth->GetOutput();
}

template LevelSetImageType::Pointer AntiAliasMask<MaskImageType>(const MaskImageType *);
template MaskImageType::Pointer LevelSetToMask<MaskImageType>(const LevelSetImageType *, unsigned char);

} // namespace maskaverager
