#include "MaskAveragerAlignmentRound.h"
#include "MaskAveragerMaskFiles.h"
#include "MaskAveragerRigidAlign.h"
#include "MaskAveragerVoxelMean.h"

#include "tolvMeshFiles.h"

#include <itkNearestNeighborInterpolateImageFunction.h>
#include <itkResampleImageFilter.h>
#include <vtkPolyData.h>

#include <boost/log/trivial.hpp>

namespace maskaverager
{
namespace
{

bool Fail(const std::string & message)
{
  BOOST_LOG_TRIVIAL(error) << message;
  return false;
}

bool WriteSurface(vtkPolyData * surface, const std::string & fileName)
{
  std::string message;
  return tolv::WriteLegacyVTKFile(surface, fileName, tolv::LegacyVTKEncoding::Binary, message) || Fail(message);
}

/** `subject` resampled onto the grid of `grid` through `templateToSubject`, nearest neighbour,
 *  0 where the transform reaches outside the subject. */
template <typename TImage>
typename TImage::Pointer ResampleOntoGrid(const TImage * subject, const TImage * grid,
                                          const itk::AffineTransform<double, 3> * templateToSubject)
{
  auto resample = itk::ResampleImageFilter<TImage, TImage>::New();
  resample->SetInput(subject);
  resample->SetTransform(templateToSubject);
  resample->SetInterpolator(itk::NearestNeighborInterpolateImageFunction<TImage, double>::New());
  resample->SetReferenceImage(grid);
  resample->UseReferenceImageOn();
  resample->SetDefaultPixelValue(0);
  resample->Update();
  typename TImage::Pointer aligned = resample->GetOutput();
  aligned->DisconnectPipeline();
  return aligned;
}

} // namespace

template <typename TImage>
bool RunAlignmentRound(int round, const tolv::AverageMaskParams & params, const OutputNames & names,
                       const std::vector<std::string> & ids, std::vector<std::string> & outputs,
                       AlignmentTemplate<TImage> & alignmentTemplate)
{
  using PixelType = typename TImage::PixelType;
  const auto insideValue = static_cast<unsigned>(params.InsideValue);
  std::string message;

  // The template's surface is the same for every subject of the round: made and written once.
  const auto templateSurface =
    BoundarySurface(alignmentTemplate.image.GetPointer(), insideValue, alignmentTemplate.fileName, message);
  if (!templateSurface)
  {
    return Fail(message);
  }
  if (!WriteSurface(templateSurface, names.TemplateBoundaryMesh()))
  {
    return false;
  }

  VoxelMean<TImage> mean(alignmentTemplate.image.GetPointer());
  for (std::size_t subject = 0; subject < outputs.size(); ++subject)
  {
    typename TImage::Pointer mask;
    if (!ReadObjectMask<TImage>(outputs[subject], insideValue, mask, message))
    {
      return Fail(message);
    }
    const auto surface = BoundarySurface(mask.GetPointer(), insideValue, outputs[subject], message);
    if (!surface)
    {
      return Fail(message);
    }
    if (!WriteSurface(surface, names.BoundaryMesh(subject)))
    {
      return false;
    }
    const RigidAlignment alignment =
      RigidAlignICP(templateSurface, surface, params.NumberOfLandmarks, params.NumberOfIterations);
    if (!WriteSurface(alignment.alignedSurface, names.AlignedMesh(subject)))
    {
      return false;
    }

    const auto aligned = ResampleOntoGrid(mask.GetPointer(), alignmentTemplate.image.GetPointer(),
                                          alignment.templateToSubject.GetPointer());
    outputs[subject] = names.AlignedMask(subject, round);
    if (!WriteImage(aligned.GetPointer(), outputs[subject], message))
    {
      Fail(message);
      return Fail("Failed to save the aligned image: " + ids[subject]);
    }
    mean.Add(aligned);
  }

  const auto inside = static_cast<PixelType>(insideValue);
  alignmentTemplate.image = mean.ThresholdedMean(static_cast<PixelType>(insideValue / 2), inside, inside);
  const std::string averageName = names.AverageImage(round);
  if (!WriteImage(alignmentTemplate.image.GetPointer(), averageName, message))
  {
    Fail(message);
    return Fail("Failed to save the average image");
  }
  alignmentTemplate.fileName = averageName;
  return true;
}

template struct AlignmentTemplate<MaskImageType>;
template bool RunAlignmentRound<MaskImageType>(int, const tolv::AverageMaskParams &, const OutputNames &,
                                               const std::vector<std::string> &, std::vector<std::string> &,
                                               AlignmentTemplate<MaskImageType> &);

} // namespace maskaverager
