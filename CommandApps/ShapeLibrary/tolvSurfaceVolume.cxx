#include "tolvSurfaceVolume.h"

#include <algorithm>
#include <cmath>

namespace tolv
{
namespace
{

/** A volume below this share of the sum of its terms' magnitudes cannot be told from their
 *  rounding (about 1e-16 each, times the number of triangles). */
constexpr double DecidableShare = 1e-9;

using Point = std::array<double, 3>;

Point Difference(const Point & a, const Point & b)
{
  return { a[0] - b[0], a[1] - b[1], a[2] - b[2] };
}

Point Cross(const Point & a, const Point & b)
{
  return { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
}

double Dot(const Point & a, const Point & b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

double SurfaceVolume::Size() const
{
  return std::hypot(upper[0] - lower[0], upper[1] - lower[1], upper[2] - lower[2]);
}

double SurfaceVolume::Roundness() const
{
  if (!(area > 0))
  {
    return 0;
  }
  // In two steps, so that neither square nor cube leaves the range of a double.
  const double ratio = volume / area;
  constexpr double Pi = 3.14159265358979323846;
  return 36.0 * Pi * ratio * ratio / area;
}

SurfaceVolume::Facing SurfaceVolume::GetFacing() const
{
  if (std::abs(volume) > DecidableShare * magnitude && std::isfinite(volume))
  {
    return volume > 0 ? Facing::Outward : Facing::Inward;
  }
  return Facing::Undecided;
}

SurfaceVolume MeasureSurfaceVolume(const MeshType * mesh)
{
  SurfaceVolume measure;
  const auto * points = mesh ? mesh->GetPoints() : nullptr;
  const auto * cells = mesh ? mesh->GetCells() : nullptr;
  if (!points || points->Size() == 0)
  {
    return measure;
  }
  // The centroid as the first point plus the mean offset from it: no large sum to round.
  const auto & first = points->Begin().Value();
  const Point origin = { first[0], first[1], first[2] };
  Point offset = { 0, 0, 0 };
  measure.lower = origin;
  measure.upper = origin;
  for (auto it = points->Begin(); it != points->End(); ++it)
  {
    const auto & p = it.Value();
    for (unsigned d = 0; d < 3; ++d)
    {
      offset[d] += p[d] - origin[d];
      measure.lower[d] = std::min(measure.lower[d], static_cast<double>(p[d]));
      measure.upper[d] = std::max(measure.upper[d], static_cast<double>(p[d]));
    }
  }
  const double count = static_cast<double>(points->Size());
  for (unsigned d = 0; d < 3; ++d)
  {
    measure.centroid[d] = origin[d] + offset[d] / count;
  }
  if (!cells)
  {
    return measure;
  }
  const auto centred = [&](unsigned long id) {
    const auto & p = points->ElementAt(id);
    return Difference({ p[0], p[1], p[2] }, measure.centroid);
  };
  for (auto it = cells->Begin(); it != cells->End(); ++it)
  {
    const auto * cell = it.Value();
    if (cell->GetNumberOfPoints() != 3)
    {
      continue;
    }
    ++measure.triangles;
    const auto * ids = cell->GetPointIds();
    const Point a = centred(ids[0]);
    const Point b = centred(ids[1]);
    const Point c = centred(ids[2]);
    const double term = Dot(a, Cross(b, c)) / 6.0;
    measure.volume += term;
    measure.magnitude += std::abs(term);
    const Point normal = Cross(Difference(b, a), Difference(c, a));
    measure.area += 0.5 * std::sqrt(Dot(normal, normal));
  }
  return measure;
}

} // namespace tolv
