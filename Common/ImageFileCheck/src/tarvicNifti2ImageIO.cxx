/*
 * Reads NIfTI-2 images into ITK: the checked header becomes the image's size, grid and pixel type,
 * and the voxels are copied or scaled into the caller's buffer. ReadImageInformation must run
 * before Read on the same file, since it leaves the datatype, slope, intercept and scaling
 * decision in members that Read uses. The grid is worked out in RAS coordinates first and then
 * turned to LPS. A file that cannot be read ends in an ITK exception that carries the reason.
 */
#include "tarvicNifti2ImageIO.h"

#include "tarvicNiftiHeaderCheck.h"
#include "tarvicNiftiValueTypes.h"
#include "tarvicVoxelDataReading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tarvic
{
namespace
{

using imagecheck::NiftiHeaderFields;

/** The grid of the first three axes in world coordinates. */
struct Grid
{
  double direction[3][3] = {}; ///< columns: the axes' unit vectors
  double spacing[3] = { 1.0, 1.0, 1.0 };
  double origin[3] = {};
};

/** The rotation of the quaternion (b, c, d), with a = sqrt(1 - b² - c² - d²) (0 where rounding
 *  leaves it just below 0). */
void QuaternionRotation(double b, double c, double d, double r[3][3])
{
  const double a = std::sqrt(std::max(0.0, 1.0 - (b * b + c * c + d * d)));
  r[0][0] = a * a + b * b - c * c - d * d;
  r[0][1] = 2 * (b * c - a * d);
  r[0][2] = 2 * (b * d + a * c);
  r[1][0] = 2 * (b * c + a * d);
  r[1][1] = a * a + c * c - b * b - d * d;
  r[1][2] = 2 * (c * d - a * b);
  r[2][0] = 2 * (b * d - a * c);
  r[2][1] = 2 * (c * d + a * b);
  r[2][2] = a * a + d * d - c * c - b * b;
}

/** The grid in the format's RAS coordinates, from the transform nibabel takes. */
Grid RasGrid(const NiftiHeaderFields & h)
{
  Grid grid;
  // The sform wins where both transforms are set. sformUsable also guards the division by length
  // below, since SformProblem rejects a column of zero length.
  if (h.sformCode > 0 && h.sformUsable)
  {
    for (int column = 0; column < 3; ++column)
    {
      // srow holds three rows of four, so a column's entries lie 4 apart. A column of (0, 3, 4)
      // gives a spacing of 5 and the direction (0, 0.6, 0.8).
      const double length = std::sqrt(h.srow[column] * h.srow[column] + h.srow[4 + column] * h.srow[4 + column] +
                                      h.srow[8 + column] * h.srow[8 + column]);
      grid.spacing[column] = length;
      for (int row = 0; row < 3; ++row)
      {
        grid.direction[row][column] = h.srow[4 * row + column] / length;
      }
    }
    for (int row = 0; row < 3; ++row)
    {
      grid.origin[row] = h.srow[4 * row + 3];
    }
    return grid;
  }
  // The axes' own directions and signs: the quaternion's rotation (its third axis turned by qfac,
  // pixdim[0], which is -1 or else taken as 1), or the base transform's flipped x.
  double axes[3][3] = { { -1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
  if (h.qformCode > 0)
  {
    QuaternionRotation(h.quatern[0], h.quatern[1], h.quatern[2], axes);
    if (h.pixdim[0] == -1.0)
    {
      for (auto & row : axes)
      {
        row[2] = -row[2];
      }
    }
  }
  for (int column = 0; column < 3; ++column)
  {
    const double pixdim = h.pixdim[column + 1];
    // A spacing of 0 (allowed on an axis of one voxel) is 1 mm; a negative one turns its axis.
    grid.spacing[column] = pixdim == 0.0 ? 1.0 : std::fabs(pixdim);
    for (int row = 0; row < 3; ++row)
    {
      grid.direction[row][column] = pixdim < 0 ? -axes[row][column] : axes[row][column];
    }
  }
  if (h.qformCode > 0)
  {
    for (int row = 0; row < 3; ++row)
    {
      grid.origin[row] = h.quatern[3 + row];
    }
    return grid;
  }
  // nibabel's base transform: the centre of the grid at the origin.
  for (int row = 0; row < 3; ++row)
  {
    const double size = static_cast<double>(std::max<std::int64_t>(h.dim[0] > row ? h.dim[row + 1] : 1, 1));
    // Without a qform, axes is still diagonal, so its diagonal entry is the axis's sign. Five
    // voxels of 2 mm along x give -(5 - 1) / 2 * -1 * 2 = 4, and the middle voxel then lies at 4 -
    // 2 * 2 = 0.
    grid.origin[row] = -(size - 1) / 2 * axes[row][row] * h.pixdim[row + 1];
  }
  return grid;
}

/** The grid in ITK's LPS coordinates: x and y turned. */
Grid LpsGrid(const NiftiHeaderFields & h)
{
  Grid grid = RasGrid(h);
  for (int row = 0; row < 2; ++row)
  {
    grid.origin[row] = -grid.origin[row];
    for (double & value : grid.direction[row])
    {
      value = -value;
    }
  }
  return grid;
}

template <typename TStored, typename TScaled>
void Scale(const void * values, std::size_t count, double slope, double intercept, TScaled * out)
{
  const auto * stored = static_cast<const TStored *>(values);
  for (std::size_t k = 0; k < count; ++k)
  {
    // The sum is formed in double and narrowed once at the end: a stored 100 with slope 0.5 and
    // intercept -10 gives 40.
    out[k] = static_cast<TScaled>(slope * static_cast<double>(stored[k]) + intercept);
  }
}

// Picks the stored type for Scale from the header's datatype code. Complex and colour codes are
// absent because ReadImageInformation refuses to scale them; an unlisted code leaves out
// unwritten.
template <typename TScaled>
void ScaleStored(int datatype, const void * values, std::size_t count, double slope, double intercept, TScaled * out)
{
  switch (datatype)
  {
    case 2:
      return Scale<std::uint8_t>(values, count, slope, intercept, out);
    case 4:
      return Scale<std::int16_t>(values, count, slope, intercept, out);
    case 8:
      return Scale<std::int32_t>(values, count, slope, intercept, out);
    case 16:
      return Scale<float>(values, count, slope, intercept, out);
    case 64:
      return Scale<double>(values, count, slope, intercept, out);
    case 256:
      return Scale<std::int8_t>(values, count, slope, intercept, out);
    case 512:
      return Scale<std::uint16_t>(values, count, slope, intercept, out);
    case 768:
      return Scale<std::uint32_t>(values, count, slope, intercept, out);
    case 1024:
      return Scale<std::int64_t>(values, count, slope, intercept, out);
    case 1280:
      return Scale<std::uint64_t>(values, count, slope, intercept, out);
    default:
      return;
  }
}

} // namespace

Nifti2ImageIO::Nifti2ImageIO()
{
  for (const char * extension : { ".nii", ".nii.gz", ".hdr", ".img", ".img.gz" })
  {
    AddSupportedReadExtension(extension);
  }
}

bool Nifti2ImageIO::CanReadFile(const char * path)
{
  NiftiHeaderFields header;
  // The fields are not checked here, so a NIfTI-2 file with a damaged field is still accepted and
  // ReadImageInformation then reports what is wrong with it.
  return path != nullptr && imagecheck::ReadNiftiHeaderFields(path, header) && header.nifti2;
}

void Nifti2ImageIO::ReadImageInformation()
{
  const imagecheck::VoxelDataLayout layout = imagecheck::ReadNiftiLayout(GetFileName());
  NiftiHeaderFields h;
  // The order matters: the fields are read unchecked, so they are used only after ReadNiftiLayout
  // has found no problem in the same header.
  if (!layout.headerProblem.empty() || !imagecheck::ReadNiftiHeaderFields(GetFileName(), h) || !h.nifti2)
  {
    itkExceptionMacro(<< (layout.headerProblem.empty() ? std::string("it holds no NIfTI-2 header") : layout.headerProblem));
  }
  // Axes beyond the third that hold one voxel each are dropped, as ITK drops them of NIfTI-1 files.
  std::int64_t rank = h.dim[0];
  // Dropping stops at the first longer axis from the end: sizes 64, 64, 30, 1, 1 become rank 3,
  // while 64, 64, 30, 1, 3 stay at rank 5 and are refused below.
  while (rank > 3 && h.dim[rank] <= 1)
  {
    --rank;
  }
  if (rank > 4)
  {
    itkExceptionMacro(<< "it has " << rank << " dimensions (dim[0] " << h.dim[0]
                      << "); NIfTI-2 images of one to four dimensions are read");
  }
  const imagecheck::NiftiValueType type = imagecheck::NiftiValueTypeOf(h.datatype);
  if (!type.known)
  {
    itkExceptionMacro(<< "its datatype " << h.datatype << " is no voxel type that is read");
  }
  m_Datatype = h.datatype;
  m_Slope = h.sclSlope;
  m_Intercept = h.sclInter;
  // A slope of 0 means unscaled whatever the intercept; a slope of 1 with an intercept of 5 still
  // counts as scaled.
  m_Scaled = m_Slope != 0.0 && !(m_Slope == 1.0 && m_Intercept == 0.0);
  if (m_Scaled && type.pixel != itk::IOPixelEnum::SCALAR)
  {
    itkExceptionMacro(<< "its " << (type.pixel == itk::IOPixelEnum::COMPLEX ? "complex" : "colour")
                      << " values are scaled (scl_slope " << m_Slope << ", scl_inter " << m_Intercept
                      << "), which is read of single values only");
  }
  SetPixelType(type.pixel);
  SetNumberOfComponents(type.components);
  // Scaled int16 values become float, while double stays double. Read picks its output type from
  // this setting, so the two must agree or the buffer is filled with the wrong element size.
  SetComponentType(m_Scaled && type.component != itk::IOComponentEnum::DOUBLE ? itk::IOComponentEnum::FLOAT
                                                                              : type.component);

  const auto dimensions = static_cast<unsigned>(rank);
  SetNumberOfDimensions(dimensions);
  const Grid grid = LpsGrid(h);
  for (unsigned axis = 0; axis < dimensions; ++axis)
  {
    SetDimensions(axis, static_cast<itk::SizeValueType>(std::max<std::int64_t>(h.dim[axis + 1], 1)));
    std::vector<double> direction(dimensions, 0.0);
    if (axis < 3)
    {
      SetSpacing(axis, grid.spacing[axis]);
      SetOrigin(axis, grid.origin[axis]);
      for (unsigned row = 0; row < std::min(dimensions, 3u); ++row)
      {
        direction[row] = grid.direction[row][axis];
      }
    }
    else
    {
      // Time: its step where it has one, its origin at 0.
      const double step = h.pixdim[axis + 1];
      // The header check covers the first three spacings only, so a time step that is NaN,
      // infinite, zero or negative can arrive here and becomes 1.
      SetSpacing(axis, std::isfinite(step) && step > 0 ? step : 1.0);
      SetOrigin(axis, 0.0);
      direction[axis] = 1.0;
    }
    SetDirection(axis, direction);
  }
}

void Nifti2ImageIO::Read(void * buffer)
{
  if (GetIORegion().GetNumberOfPixels() != static_cast<itk::ImageIORegion::SizeValueType>(GetImageSizeInPixels()))
  {
    itkExceptionMacro(<< "NIfTI-2 files are read whole, not in parts");
  }
  const imagecheck::VoxelDataLayout layout = imagecheck::ReadNiftiLayout(GetFileName());
  if (!layout.headerProblem.empty())
  {
    itkExceptionMacro(<< layout.headerProblem);
  }
  // Counts stored values, not voxels: ten RGB voxels of 3 bytes each, with valueBytes 1, make 30.
  const std::uint64_t total = layout.bytes / layout.valueBytes;
  std::uint64_t done = 0;
  auto * out = static_cast<unsigned char *>(buffer);
  const auto take = [&](const void * values, std::size_t count) {
    // Values past the expected total are cut off, so a longer piece cannot write beyond the image.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, total - done));
    if (!m_Scaled)
    {
      std::memcpy(out + done * layout.valueBytes, values, count * layout.valueBytes);
    }
    else if (GetComponentType() == itk::IOComponentEnum::DOUBLE)
    {
      // The cast comes before adding done, so the offset counts output elements: after 1000 int16
      // values, the next float goes to byte 4000, not 2000.
      ScaleStored(m_Datatype, values, count, m_Slope, m_Intercept, reinterpret_cast<double *>(out) + done);
    }
    else
    {
      ScaleStored(m_Datatype, values, count, m_Slope, m_Intercept, reinterpret_cast<float *>(out) + done);
    }
    done += count;
  };
  const std::string problem = imagecheck::ReadLaidOutValues(layout, take);
  if (!problem.empty())
  {
    itkExceptionMacro(<< problem);
  }
}

void Nifti2ImageIO::Write(const void *)
{
  itkExceptionMacro(<< "NIfTI-2 files are not written");
}

} // namespace tarvic
