/*
 * Rasterises an analytic shape onto an oriented voxel grid and saves it through ITK. WriteMask
 * turns the pixel enum into a C++ type, WriteTyped builds the image in memory, and each voxel gets
 * its value by passing VoxelCentre to Inside. CountObjectVoxels makes the same two calls without
 * an image, so its count follows the same rule as the written mask.
 */
#include "tarvicMaskFixture.h"
#include "tarvicImageOnGrid.h"

#include <itkImageFileWriter.h>
#include <itkImageRegionIteratorWithIndex.h>

#include <cmath>
#include <stdexcept>

namespace tarvic::testing
{
namespace
{

template <typename TPixel>
void WriteTyped(const MaskSpec & spec, const std::filesystem::path & path)
{
  using ImageType = itk::Image<TPixel, 3>;
  const auto image = MakeMaskImage<ImageType>(spec);
  auto writer = itk::ImageFileWriter<ImageType>::New();
  writer->SetFileName(path.string());
  writer->SetInput(image);
  writer->SetUseCompression(spec.compressed);
  writer->Update();
}

} // namespace

std::array<double, 3> MaskSpec::VoxelCentre(unsigned i, unsigned j, unsigned k) const
{
  const double step[3] = { i * spacing[0], j * spacing[1], k * spacing[2] };
  std::array<double, 3> p{};
  for (unsigned d = 0; d < 3; ++d)
  {
    // Row d of the direction matrix gives world component d. The index steps are scaled by spacing
    // first because the matrix columns are taken as plain directions.
    p[d] = origin[d] + direction[3 * d] * step[0] + direction[3 * d + 1] * step[1] + direction[3 * d + 2] * step[2];
  }
  return p;
}

std::array<double, 3> MaskSpec::Center() const
{
  if (centerGiven)
  {
    return center;
  }
  // Voxel centres span size - 1 steps, not size: 64 voxels at spacing 1 put the middle at 31.5,
  // between voxels 31 and 32.
  const double step[3] = { (size[0] - 1) * spacing[0] / 2, (size[1] - 1) * spacing[1] / 2, (size[2] - 1) * spacing[2] / 2 };
  std::array<double, 3> p{};
  for (unsigned d = 0; d < 3; ++d)
  {
    p[d] = origin[d] + direction[3 * d] * step[0] + direction[3 * d + 1] * step[1] + direction[3 * d + 2] * step[2];
  }
  return p;
}

bool MaskSpec::Inside(const std::array<double, 3> & point) const
{
  const auto c = Center();
  const double v[3] = { point[0] - c[0], point[1] - c[1], point[2] - c[2] };
  double q[3];
  for (unsigned d = 0; d < 3; ++d)
  {
    // The rows of axes are the object's own axes, so these dot products express the offset in its
    // frame.
    q[d] = axes[3 * d] * v[0] + axes[3 * d + 1] * v[1] + axes[3 * d + 2] * v[2];
  }
  switch (shape)
  {
    case MaskShape::Sphere:
      return q[0] * q[0] + q[1] * q[1] + q[2] * q[2] <= radii[0] * radii[0];
    case MaskShape::Ellipsoid:
    {
      double sum = 0;
      for (unsigned d = 0; d < 3; ++d)
      {
        sum += (q[d] / radii[d]) * (q[d] / radii[d]);
      }
      return sum <= 1.0;
    }
    case MaskShape::Box:
      // The limits are inclusive half-sizes: radius 20 around 31.5 takes indices 12 to 51, 40
      // voxels.
      return std::abs(q[0]) <= radii[0] && std::abs(q[1]) <= radii[1] && std::abs(q[2]) <= radii[2];
  }
  return false;
}

std::size_t MaskSpec::CountObjectVoxels() const
{
  std::size_t count = 0;
  for (unsigned k = 0; k < size[2]; ++k)
  {
    for (unsigned j = 0; j < size[1]; ++j)
    {
      for (unsigned i = 0; i < size[0]; ++i)
      {
        count += Inside(VoxelCentre(i, j, k)) ? 1 : 0;
      }
    }
  }
  return count;
}

void WriteMask(const MaskSpec & spec, const std::filesystem::path & path)
{
  switch (spec.pixel)
  {
    case MaskPixel::UnsignedChar:
      return WriteTyped<unsigned char>(spec, path);
    case MaskPixel::UnsignedShort:
      return WriteTyped<unsigned short>(spec, path);
    case MaskPixel::Float:
      return WriteTyped<float>(spec, path);
  }
  throw std::invalid_argument("unknown mask pixel type");
}

} // namespace tarvic::testing
