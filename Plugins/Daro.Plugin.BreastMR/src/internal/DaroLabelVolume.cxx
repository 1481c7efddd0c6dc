/*
 * Counts the voxels equal to 1 and keeps the count beside the size of one voxel. Measure chooses a
 * pixel type from the image's component type, and MeasureAs converts the image, thresholds it and
 * counts.
 */
#include "DaroLabelVolume.h"

#include "orvaImageCast.h"

#include <itkBinaryThresholdImageFilter.h>
#include <itkLabelGeometryImageFilter.h>

namespace
{

using LabelImageType = itk::Image<unsigned char, 3>;

template <typename TPixel>
DaroLabelVolume MeasureAs(const orva::Image * image)
{
  using InputImageType = itk::Image<TPixel, 3>;
  const typename InputImageType::Pointer input = orva::CastToItkImage<InputImageType>(image);

  // The voxels of value 1 become label 1 of an 8-bit label image, every other value label 0.
  auto labelOne = itk::BinaryThresholdImageFilter<InputImageType, LabelImageType>::New();
  labelOne->SetInput(input);
  // Equal bounds let through the exact value only; 0.999 and 1.5 both become 0.
  labelOne->SetLowerThreshold(1);
  labelOne->SetUpperThreshold(1);
  labelOne->SetInsideValue(1);
  labelOne->SetOutsideValue(0);

  auto geometry = itk::LabelGeometryImageFilter<LabelImageType, LabelImageType>::New();
  geometry->SetInput(labelOne->GetOutput());
  geometry->SetIntensityInput(labelOne->GetOutput());
  geometry->Update();

  DaroLabelVolume result;
  const typename InputImageType::SpacingType & spacing = input->GetSpacing();
  result.voxelVolume = spacing[0] * spacing[1] * spacing[2];
  // GetVolume gives a number of voxels, not millimetres: 1000 voxels at 0.5 x 0.5 x 2 give 1000
  // times 0.5, or 500 mm^3.
  result.voxelCount = geometry->GetVolume(1);
  return result;
}

} // namespace

DaroLabelVolume DaroLabelVolume::Measure(const orva::Image * image)
{
  using Component = orva::PixelType::ComponentType;
  switch (image != nullptr ? image->GetPixelType().GetComponentType() : Component::UNKNOWNCOMPONENTTYPE)
  {
    case Component::CHAR:
    case Component::UCHAR:
    case Component::SHORT:
    case Component::USHORT:
    case Component::INT:
      return MeasureAs<int>(image);
    default:
      // Also taken by unsigned 32-bit pixels, whose upper half int cannot hold, and by a null
      // image.
      return MeasureAs<double>(image);
  }
}
