#include "DiceMeterImages.h"
#include "tolvOneLine.h"
#include "tolvImageFiles.h"

#include <itkBinaryThresholdImageFilter.h>
#include <itkImageAlgorithm.h>
#include <itkRegionOfInterestImageFilter.h>

#include <algorithm>
#include <sstream>

namespace dicemeter
{
namespace
{

// The tolerances ITK's image-to-image filters apply when they check that their inputs share a grid:
// coordinates relative to the first image's spacing along x, direction cosines absolute.
constexpr double CoordinateTolerance = 1.0e-6;
constexpr double DirectionTolerance = 1.0e-6;

template <typename TVector>
std::string Text(const TVector & vector)
{
  std::ostringstream out;
  for (unsigned d = 0; d < 3; ++d)
  {
    out << (d ? " x " : "") << vector[d];
  }
  return out.str();
}

} // namespace

std::string OneLineDescription(const itk::ExceptionObject & exception)
{
  return tolv::OneLine(exception.GetDescription());
}

int ReadImage(const std::string & fileName, unsigned short label, LabelImageType::Pointer & image,
              std::string & message)
{
  std::string reason;
  if (!tolv::ReadValueMask<LabelImageType>(fileName, tolv::ImageGridNeed::Volume, label, image, reason))
  {
    message = "cannot read image " + tolv::Quoted(fileName) + ": " + reason;
    return 1;
  }
  return 0;
}

std::string DescribeGridMismatch(const LabelImageType * image1, const LabelImageType * image2)
{
  const auto size1 = image1->GetLargestPossibleRegion().GetSize();
  const auto size2 = image2->GetLargestPossibleRegion().GetSize();
  if (size1 != size2)
  {
    return "sizes differ (" + Text(size1) + " and " + Text(size2) + " voxels)";
  }
  const double coordinateTolerance = CoordinateTolerance * image1->GetSpacing()[0];
  if (!image1->GetSpacing().GetVnlVector().is_equal(image2->GetSpacing().GetVnlVector(), coordinateTolerance))
  {
    return "spacings differ (" + Text(image1->GetSpacing()) + " and " + Text(image2->GetSpacing()) + ")";
  }
  if (!image1->GetOrigin().GetVnlVector().is_equal(image2->GetOrigin().GetVnlVector(), coordinateTolerance))
  {
    return "origins differ (" + Text(image1->GetOrigin()) + " and " + Text(image2->GetOrigin()) + ")";
  }
  if (!image1->GetDirection().GetVnlMatrix().is_equal(image2->GetDirection().GetVnlMatrix(), DirectionTolerance))
  {
    return "directions differ";
  }
  return std::string();
}

LabelImageType::RegionType FindLabelRegion(const LabelImageType * image, unsigned short label)
{
  const auto region = image->GetBufferedRegion();
  const auto size = region.GetSize();
  const std::size_t nx = size[0];
  const unsigned short * row = image->GetBufferPointer();
  std::size_t lower[3] = { nx, size[1], size[2] };
  std::size_t upper[3] = { 0, 0, 0 };
  bool found = false;
  for (std::size_t z = 0; z < size[2]; ++z)
  {
    for (std::size_t y = 0; y < size[1]; ++y, row += nx)
    {
      // Most rows hold no voxel of the label: a branch-free test over the row comes first.
      unsigned hits = 0;
      for (std::size_t x = 0; x < nx; ++x)
      {
        hits |= static_cast<unsigned>(row[x] == label);
      }
      if (hits == 0)
      {
        continue;
      }
      std::size_t first = 0;
      while (row[first] != label)
      {
        ++first;
      }
      std::size_t last = nx - 1;
      while (row[last] != label)
      {
        --last;
      }
      found = true;
      lower[0] = std::min(lower[0], first);
      upper[0] = std::max(upper[0], last);
      lower[1] = std::min(lower[1], y);
      upper[1] = std::max(upper[1], y);
      lower[2] = std::min(lower[2], z);
      upper[2] = std::max(upper[2], z);
    }
  }
  LabelImageType::RegionType labelRegion;
  if (!found)
  {
    labelRegion.SetIndex(region.GetIndex());
    return labelRegion; // size 0
  }
  for (unsigned d = 0; d < 3; ++d)
  {
    labelRegion.SetIndex(d, region.GetIndex(d) + static_cast<itk::IndexValueType>(lower[d]));
    labelRegion.SetSize(d, upper[d] - lower[d] + 1);
  }
  return labelRegion;
}

MaskImageType::Pointer ExtractLabel(const LabelImageType * image, unsigned short label,
                                    const LabelImageType::RegionType & region)
{
  auto crop = itk::RegionOfInterestImageFilter<LabelImageType, LabelImageType>::New();
  crop->SetInput(image);
  crop->SetRegionOfInterest(region);
  auto threshold = itk::BinaryThresholdImageFilter<LabelImageType, MaskImageType>::New();
  threshold->SetInput(crop->GetOutput());
  threshold->SetLowerThreshold(label);
  threshold->SetUpperThreshold(label);
  threshold->SetInsideValue(1);
  threshold->SetOutsideValue(0);
  threshold->Update();
  MaskImageType::Pointer mask = threshold->GetOutput();
  mask->DisconnectPipeline();
  return mask;
}

MaskImageType::Pointer WidenMask(const MaskImageType * mask, const LabelImageType::RegionType & maskRegion,
                                 const LabelImageType::RegionType & region, const LabelImageType * grid)
{
  LabelImageType::PointType origin;
  grid->TransformIndexToPhysicalPoint(region.GetIndex(), origin);
  auto widened = MaskImageType::New();
  widened->SetRegions(MaskImageType::RegionType(region.GetSize()));
  widened->SetSpacing(grid->GetSpacing());
  widened->SetOrigin(origin);
  widened->SetDirection(grid->GetDirection());
  widened->Allocate(true);
  MaskImageType::RegionType target(maskRegion.GetSize());
  for (unsigned d = 0; d < 3; ++d)
  {
    target.SetIndex(d, maskRegion.GetIndex(d) - region.GetIndex(d));
  }
  itk::ImageAlgorithm::Copy(mask, widened.GetPointer(), mask->GetLargestPossibleRegion(), target);
  return widened;
}

} // namespace dicemeter
