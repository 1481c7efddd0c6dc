#include "MaskAveragerAlignmentRound.h"
#include "MaskAveragerMaskFiles.h"
#include "MaskAveragerRigidAlign.h"
#include "MaskAveragerVoxelMean.h"

#include "tolvImageGeometry.h"
#include "tolvMeshFiles.h"

#include <itkNearestNeighborInterpolateImageFunction.h>
#include <itkResampleImageFilter.h>
#include <vtkPolyData.h>

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <thread>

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

/** What one subject contributes to a round, computed apart from the other subjects. */
template <typename TImage>
struct SubjectAlignment
{
  std::string message; ///< why the subject failed; empty when it did not
  vtkSmartPointer<vtkPolyData> surface;
  RigidAlignment alignment;
  typename TImage::Pointer aligned;
};

/** Reads the subject's current mask, makes its boundary surface, aligns it to `target` (a copy of
 *  the template's surface of its own, since the alignment builds search structures on it) and
 *  resamples the mask onto the template's grid. The template image is only read, so subjects can
 *  be aligned side by side. */
template <typename TImage>
void AlignSubject(const std::string & maskFile, vtkPolyData * target, const TImage * templateImage,
                  const tolv::AverageMaskParams & params, SubjectAlignment<TImage> & result)
{
  const auto insideValue = static_cast<unsigned>(params.InsideValue);
  typename TImage::Pointer mask;
  if (!ReadObjectMask<TImage>(maskFile, insideValue, mask, result.message))
  {
    return;
  }
  result.surface = BoundarySurface(mask.GetPointer(), insideValue, maskFile, result.message);
  if (!result.surface)
  {
    return;
  }
  result.alignment = RigidAlignICP(target, result.surface, params.NumberOfLandmarks, params.NumberOfIterations,
                                   SettledMovement(tolv::SmallestSpacing(*templateImage)));
  result.aligned = ResampleOntoGrid(mask.GetPointer(), templateImage, result.alignment.templateToSubject.GetPointer());
}

/** How many subjects are aligned at once: the processor's threads, at most 8, so that the masks
 *  held in memory at one time stay few. */
std::size_t SubjectsAtOnce()
{
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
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
  const auto templateSurface = BoundarySurface(alignmentTemplate.image.GetPointer(), insideValue, alignmentTemplate.fileName,
                                               message);
  if (!templateSurface)
  {
    return Fail(message);
  }
  if (!WriteSurface(templateSurface, names.TemplateBoundaryMesh()))
  {
    return false;
  }

  // The subjects of a batch are aligned side by side; their files are written and their masks
  // added to the mean in list order, so the outputs and the first failure reported are those of a
  // run one subject after the other.
  VoxelMean<TImage> mean(alignmentTemplate.image.GetPointer());
  const std::size_t batch = SubjectsAtOnce();
  for (std::size_t first = 0; first < outputs.size(); first += batch)
  {
    const std::size_t end = std::min(outputs.size(), first + batch);
    std::vector<SubjectAlignment<TImage>> results(end - first);
    std::vector<vtkSmartPointer<vtkPolyData>> targets(end - first);
    std::vector<std::thread> workers;
    for (std::size_t subject = first; subject < end; ++subject)
    {
      targets[subject - first] = vtkSmartPointer<vtkPolyData>::New();
      targets[subject - first]->DeepCopy(templateSurface);
      workers.emplace_back([&, subject] {
        try
        {
          AlignSubject<TImage>(outputs[subject], targets[subject - first], alignmentTemplate.image.GetPointer(), params,
                               results[subject - first]);
        }
        catch (const std::exception & e)
        {
          results[subject - first].message = "cannot align " + Quoted(outputs[subject]) + ": " + e.what();
        }
      });
    }
    for (std::thread & worker : workers)
    {
      worker.join();
    }

    for (std::size_t subject = first; subject < end; ++subject)
    {
      SubjectAlignment<TImage> & result = results[subject - first];
      if (!result.message.empty())
      {
        return Fail(result.message);
      }
      if (!WriteSurface(result.surface, names.BoundaryMesh(subject)) ||
          !WriteSurface(result.alignment.alignedSurface, names.AlignedMesh(subject)))
      {
        return false;
      }
      outputs[subject] = names.AlignedMask(subject, round);
      if (!WriteImage(result.aligned.GetPointer(), outputs[subject], message))
      {
        Fail(message);
        return Fail("Failed to save the aligned image: " + ids[subject]);
      }
      mean.Add(result.aligned);
      result = SubjectAlignment<TImage>();
    }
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
