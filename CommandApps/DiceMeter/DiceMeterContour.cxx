#include "DiceMeterContour.h"

#include <algorithm>

namespace dicemeter
{
namespace
{

/** Along x: each voxel kept where its left and right neighbours in the row (those in the box) are
 *  set too. */
void ErodeRows(const VoxelBox & box, const unsigned char * in, unsigned char * out)
{
  const std::size_t nx = box.size[0];
  const std::size_t rows = box.size[1] * box.size[2];
  for (std::size_t r = 0; r < rows; ++r, in += nx, out += nx)
  {
    if (nx == 1)
    {
      out[0] = in[0];
      continue;
    }
    out[0] = in[0] & in[1];
    for (std::size_t x = 1; x + 1 < nx; ++x)
    {
      out[x] = in[x - 1] & in[x] & in[x + 1];
    }
    out[nx - 1] = in[nx - 2] & in[nx - 1];
  }
}

/** Along y (`stride` one row) or z (`stride` one slice): each voxel kept where the voxels one
 *  stride before and after it (those in the box) are set too, whole rows at a time. */
void ErodeAcross(const VoxelBox & box, std::size_t stride, std::size_t length, const unsigned char * in, unsigned char * out)
{
  const std::size_t count = box.Voxels();
  const std::size_t block = stride * length; // one line of rows: a slice for y, the box for z
  for (std::size_t start = 0; start < count; start += block)
  {
    for (std::size_t along = 0; along < length; ++along)
    {
      const unsigned char * here = in + start + along * stride;
      const unsigned char * before = along > 0 ? here - stride : here;
      const unsigned char * after = along + 1 < length ? here + stride : here;
      unsigned char * kept = out + start + along * stride;
      for (std::size_t i = 0; i < stride; ++i)
      {
        kept[i] = before[i] & here[i] & after[i];
      }
    }
  }
}

} // namespace

std::vector<unsigned char> FindContour(const VoxelBox & box, const unsigned char * mask)
{
  // A voxel whose whole neighbourhood lies in the mask survives the erosion by a 3 x 3 x 3 cube,
  // which is an erosion along x, then y, then z; the contour is what the erosion takes away.
  const std::size_t count = box.Voxels();
  std::vector<unsigned char> set(count);
  std::transform(mask, mask + count, set.begin(), [](unsigned char m) { return static_cast<unsigned char>(m != 0); });
  std::vector<unsigned char> eroded(count);
  ErodeRows(box, set.data(), eroded.data());
  std::vector<unsigned char> across(count);
  ErodeAcross(box, box.size[0], box.size[1], eroded.data(), across.data());
  ErodeAcross(box, box.size[0] * box.size[1], box.size[2], across.data(), eroded.data());
  for (std::size_t n = 0; n < count; ++n)
  {
    set[n] &= static_cast<unsigned char>(eroded[n] ^ 1);
  }
  return set;
}

} // namespace dicemeter
