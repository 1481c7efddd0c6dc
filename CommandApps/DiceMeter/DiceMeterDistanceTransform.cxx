#include "DiceMeterDistanceTransform.h"

#include "tolvParallelFor.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace dicemeter
{
namespace
{

constexpr double Infinite = std::numeric_limits<double>::infinity();

/** Voxels a thread takes at least: below this, starting threads costs more than it saves. */
constexpr std::size_t VoxelsPerThread = 1 << 18;

/** The values of a line (`count` of them, `stride` apart from `first`) replaced by
 *  d(q) = min over p of f(p) + weight (q - p)^2: the lower envelope of the parabolas rooted at the
 *  finite values. A line without a finite value is left as it is. */
class LineEnvelope
{
public:
  explicit LineEnvelope(std::size_t longest)
    : m_Values(new double[longest])
    , m_Roots(new std::size_t[longest])
    , m_Heights(new double[longest])
    , m_Bounds(new double[longest + 1])
  {
  }

  void Apply(double * first, std::size_t count, std::size_t stride, double weight)
  {
    double * f = m_Values.get();
    bool finite = false;
    for (std::size_t q = 0; q < count; ++q)
    {
      f[q] = first[q * stride];
      finite |= f[q] < Infinite;
    }
    if (!finite)
    {
      return;
    }
    std::size_t * roots = m_Roots.get();
    double * heights = m_Heights.get(); // f(p) + weight p^2 of each root p
    double * bounds = m_Bounds.get();   // where the parabola of each root begins to be the lowest
    const double twiceWeight = 2.0 * weight;
    std::ptrdiff_t k = -1;
    for (std::size_t q = 0; q < count; ++q)
    {
      if (!(f[q] < Infinite))
      {
        continue;
      }
      const double dq = static_cast<double>(q);
      const double height = f[q] + weight * dq * dq;
      double bound = -Infinite;
      while (k >= 0)
      {
        bound = (height - heights[k]) / (twiceWeight * (dq - static_cast<double>(roots[k])));
        if (bound > bounds[k])
        {
          break;
        }
        --k;
        bound = -Infinite;
      }
      ++k;
      roots[k] = q;
      heights[k] = height;
      bounds[k] = bound;
    }
    bounds[k + 1] = Infinite;
    std::ptrdiff_t j = 0;
    for (std::size_t q = 0; q < count; ++q)
    {
      const double dq = static_cast<double>(q);
      while (bounds[j + 1] < dq)
      {
        ++j;
      }
      const double offset = dq - static_cast<double>(roots[j]);
      first[q * stride] = weight * offset * offset + f[roots[j]];
    }
  }

private:
  std::unique_ptr<double[]> m_Values;
  std::unique_ptr<std::size_t[]> m_Roots;
  std::unique_ptr<double[]> m_Heights;
  std::unique_ptr<double[]> m_Bounds;
};

/** Runs `line(first voxel)` for every line of the box along `axis` whose `wanted(first voxel)` is
 *  true, with a LineEnvelope of its own per thread; on several threads for large boxes. */
template <typename TWanted, typename TLine>
void ForEachLine(const VoxelBox & box, unsigned axis, TWanted wanted, TLine line)
{
  const std::size_t length = box.size[axis];
  const std::size_t lines = length > 0 ? box.Voxels() / length : 0;
  const std::size_t nx = box.size[0];
  const std::size_t nxy = box.size[0] * box.size[1];
  tolv::ParallelFor(
    lines,
    [&](std::size_t begin, std::size_t end) {
      LineEnvelope envelope(length);
      for (std::size_t n = begin; n < end; ++n)
      {
        // Line n runs over the two other axes, the lower one faster.
        const std::size_t first = axis == 0 ? n * nx : axis == 1 ? (n / nx) * nxy + n % nx : n;
        if (wanted(first))
        {
          line(envelope, first);
        }
      }
    },
    std::max<std::size_t>(1, VoxelsPerThread / std::max<std::size_t>(length, 1)));
}

} // namespace

void SquaredDistancesToMarks(const VoxelBox & box, const unsigned char * marks, const unsigned char * wanted,
                             std::vector<double> & squared)
{
  squared.resize(box.Voxels());
  double * values = squared.data();
  const std::size_t nx = box.size[0];
  const std::size_t nxy = box.size[0] * box.size[1];
  const auto everyLine = [](std::size_t) { return true; };

  // Along x: the distance to the nearest mark of the row, from the left and from the right.
  const double weightX = box.spacing[0] * box.spacing[0];
  ForEachLine(box, 0, everyLine, [&](LineEnvelope &, std::size_t first) {
    const unsigned char * row = marks + first;
    double * out = values + first;
    const unsigned char * mark = std::find_if(row, row + nx, [](unsigned char m) { return m != 0; });
    if (mark == row + nx)
    {
      std::fill(out, out + nx, Infinite);
      return;
    }
    std::size_t last = static_cast<std::size_t>(mark - row);
    for (std::size_t x = 0; x < nx; ++x)
    {
      last = row[x] ? x : last;
      const double gap = static_cast<double>(x > last ? x - last : last - x);
      out[x] = weightX * gap * gap;
    }
    std::size_t next = nx;
    for (std::size_t x = nx; x-- > 0;)
    {
      next = row[x] ? x : next;
      if (next < nx)
      {
        const double gap = static_cast<double>(next - x);
        out[x] = std::min(out[x], weightX * gap * gap);
      }
    }
  });

  // Along y every line; along z only the columns that hold a wanted voxel.
  const double weightY = box.spacing[1] * box.spacing[1];
  ForEachLine(box, 1, everyLine,
              [&](LineEnvelope & envelope, std::size_t first) { envelope.Apply(values + first, box.size[1], nx, weightY); });
  const double weightZ = box.spacing[2] * box.spacing[2];
  const auto wantedColumn = [&](std::size_t first) {
    for (std::size_t n = first; n < first + box.size[2] * nxy; n += nxy)
    {
      if (wanted[n])
      {
        return true;
      }
    }
    return false;
  };
  ForEachLine(box, 2, wantedColumn, [&](LineEnvelope & envelope, std::size_t first) {
    envelope.Apply(values + first, box.size[2], nxy, weightZ);
  });
}

} // namespace dicemeter
