#include "DiceMeterImages.h"
#include "tolvImageFiles.h"
#include "tolvOneLine.h"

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

int ReadImage(const std::string & fileName, unsigned short label, LabelVoxels & voxels, std::string & message)
{
  std::string reason;
  if (!tolv::ReadValueRuns(fileName, tolv::ImageGridNeed::Volume, label, voxels, reason))
  {
    message = "cannot read image " + tolv::Quoted(fileName) + ": " + reason;
    return 1;
  }
  return 0;
}

std::string DescribeGridMismatch(const itk::ImageBase<3> * image1, const itk::ImageBase<3> * image2)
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

RegionType FindLabelRegion(const LabelVoxels & voxels)
{
  const RegionType whole = voxels.grid->GetLargestPossibleRegion();
  RegionType region;
  region.SetIndex(whole.GetIndex());
  if (voxels.runs.empty())
  {
    return region; // size 0
  }
  const std::size_t ny = whole.GetSize(1);
  std::size_t lower[3] = { whole.GetSize(0), ny, whole.GetSize(2) };
  std::size_t upper[3] = { 0, 0, 0 };
  for (const tolv::ValueRun & run : voxels.runs)
  {
    const std::size_t y = run.row % ny;
    const std::size_t z = run.row / ny;
    lower[0] = std::min(lower[0], run.begin);
    upper[0] = std::max(upper[0], run.end - 1);
    lower[1] = std::min(lower[1], y);
    upper[1] = std::max(upper[1], y);
    lower[2] = std::min(lower[2], z);
    upper[2] = std::max(upper[2], z);
  }
  for (unsigned d = 0; d < 3; ++d)
  {
    region.SetIndex(d, whole.GetIndex(d) + static_cast<itk::IndexValueType>(lower[d]));
    region.SetSize(d, upper[d] - lower[d] + 1);
  }
  return region;
}

MaskImageType::Pointer ExtractLabel(const LabelVoxels & voxels, const RegionType & region)
{
  const RegionType whole = voxels.grid->GetLargestPossibleRegion();
  MaskImageType::PointType origin;
  voxels.grid->TransformIndexToPhysicalPoint(region.GetIndex(), origin);
  auto mask = MaskImageType::New();
  mask->SetRegions(RegionType(region.GetSize()));
  mask->SetSpacing(voxels.grid->GetSpacing());
  mask->SetOrigin(origin);
  mask->SetDirection(voxels.grid->GetDirection());
  mask->Allocate(true);

  // The region in the grid's voxel counts from its first voxel.
  std::size_t lower[3];
  std::size_t upper[3]; // one past the last
  for (unsigned d = 0; d < 3; ++d)
  {
    lower[d] = static_cast<std::size_t>(region.GetIndex(d) - whole.GetIndex(d));
    upper[d] = lower[d] + region.GetSize(d);
  }
  const std::size_t ny = whole.GetSize(1);
  const std::size_t nx = region.GetSize(0);
  const std::size_t rowsPerSlice = region.GetSize(1);
  unsigned char * voxel = mask->GetBufferPointer();
  for (const tolv::ValueRun & run : voxels.runs)
  {
    const std::size_t y = run.row % ny;
    const std::size_t z = run.row / ny;
    const std::size_t begin = std::max(run.begin, lower[0]);
    const std::size_t end = std::min(run.end, upper[0]);
    if (y < lower[1] || y >= upper[1] || z < lower[2] || z >= upper[2] || begin >= end)
    {
      continue;
    }
    unsigned char * row = voxel + ((z - lower[2]) * rowsPerSlice + (y - lower[1])) * nx;
    std::fill(row + (begin - lower[0]), row + (end - lower[0]), static_cast<unsigned char>(1));
  }
  return mask;
}

} // namespace dicemeter
