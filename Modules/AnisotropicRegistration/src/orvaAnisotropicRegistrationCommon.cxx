/*
 * Applies a rotation followed by a translation, x -> R x + t, to target sets and to vtkPoints. For
 * targets it returns the root mean square distance between the mapped moving points and their
 * fixed partners; for vtkPoints it writes the mapped coordinates out. Null arguments raise an
 * exception before anything is computed or written.
 */
#include "orvaAnisotropicRegistrationCommon.h"

#include "orvaException.h"
#include "orvaPointSet.h"

#include <vtkPoints.h>

#include <cmath>

namespace orva
{

double AnisotropicRegistrationCommon::ComputeTargetRegistrationError(const PointSet * movingTargets,
                                                                     const PointSet * fixedTargets,
                                                                     const Rotation & rotation,
                                                                     const Translation & translation)
{
  if (movingTargets == nullptr || fixedTargets == nullptr)
  {
    orvaThrow("The target registration error needs both a moving and a fixed target set.");
  }
  const int count = movingTargets->GetSize(0);
  // The loop below tests only the moving set's end, so unequal sizes would run past the fixed set;
  // a zero count would divide by zero.
  if (count == 0 || count != fixedTargets->GetSize(0))
  {
    orvaThrow("The target registration error needs target sets of equal, non-zero size; the moving set has "
              << count << " points, the fixed set " << fixedTargets->GetSize(0) << ".");
  }
  double sum = 0.0;
  auto fixed = fixedTargets->Begin(0);
  // Partners are matched by their place in the iteration; their ids are not compared.
  for (auto moving = movingTargets->Begin(0); moving != movingTargets->End(0); ++moving, ++fixed)
  {
    const Point3D mapped = rotation * moving->second + translation;
    sum += mapped.SquaredEuclideanDistanceTo(fixed->second);
  }
  // Distances of 3 and 4 give sqrt(25 / 2), about 3.54.
  return std::sqrt(sum / count);
}

void AnisotropicRegistrationCommon::TransformPoints(vtkPoints * source, vtkPoints * destination, const Rotation & rotation,
                                                    const Translation & translation)
{
  if (source == nullptr || destination == nullptr)
  {
    orvaThrow("Transforming points needs both a source and a destination.");
  }
  const vtkIdType count = source->GetNumberOfPoints();
  // Source and destination may be the same object; it then already has the right size.
  if (destination != source)
  {
    destination->SetNumberOfPoints(count);
  }
  for (vtkIdType i = 0; i < count; ++i)
  {
    double p[3];
    source->GetPoint(i, p);
    // A separate result keeps p intact until all three rows have read it.
    double q[3];
    for (unsigned int r = 0; r < 3; ++r)
    {
      q[r] = rotation(r, 0) * p[0] + rotation(r, 1) * p[1] + rotation(r, 2) * p[2] + translation[r];
    }
    destination->SetPoint(i, q);
  }
  // SetPoint does not update the modification time, so VTK users of the points would otherwise
  // miss the change.
  destination->Modified();
}

} // namespace orva
