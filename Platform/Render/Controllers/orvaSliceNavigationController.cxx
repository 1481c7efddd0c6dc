/*
 * Describes a stack of parallel slices by an origin, a unit normal, a first offset and a step,
 * with the slice stepper choosing the one shown. Update derives the stack from the geometry's axes
 * and ReorientSlices from a point and two vectors; both hand it to SetFrame, which stores it,
 * measures the half extents and sends PlaneChanged. Later stepper moves reach SliceStepperChanged,
 * which sends the same message. A new input geometry or default view direction has no effect on
 * the slices until Update runs.
 */
#include "orvaSliceNavigationController.h"

#include <itkCrossHelper.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace orva
{
namespace
{

Vector3D Cross(const Vector3D & a, const Vector3D & b)
{
  return itk::CrossProduct(a, b);
}

// A zero vector comes back unchanged instead of being divided by zero; ReorientSlices relies on
// this to recognise a zero `right`.
Vector3D Unit(Vector3D v)
{
  const double length = v.GetNorm();
  if (length > 0.0)
  {
    v /= length;
  }
  return v;
}

Vector3D Column(const Matrix3D & matrix, unsigned int column)
{
  Vector3D v;
  for (unsigned int row = 0; row < 3; ++row)
  {
    v[row] = matrix(row, column);
  }
  return Unit(v);
}

/** For each world axis w the index axis whose direction is closest to it: the assignment of
 *  world to index axes with the largest sum of |cosines|. */
std::array<unsigned int, 3> AxisForWorldAxis(const std::array<Vector3D, 3> & columns)
{
  // next_permutation visits all six orders only when it starts from the sorted one.
  std::array<unsigned int, 3> permutation{ { 0, 1, 2 } };
  std::array<unsigned int, 3> best = permutation;
  double bestScore = -1.0;
  do
  {
    double score = 0.0;
    for (unsigned int w = 0; w < 3; ++w)
    {
      score += std::abs(columns[permutation[w]][w]);
    }
    // The margin keeps rounding noise from deciding a tie: for axes turned by 45 degrees the
    // earlier permutation stays. The start score of -1 lets the first one in.
    if (score > bestScore + 1e-12)
    {
      bestScore = score;
      best = permutation;
    }
  } while (std::next_permutation(permutation.begin(), permutation.end()));
  return best;
}

Vector3D Zero()
{
  Vector3D zero;
  zero.Fill(0.0);
  return zero;
}

} // namespace

SliceNavigationController::SliceNavigationController()
{
  m_Origin.Fill(0.0);
  m_Normal = Zero();
  m_ViewDirectionVector = Zero();
  m_ViewUp = Zero();
}

void SliceNavigationController::SetInputWorldGeometry(const BaseGeometry * geometry)
{
  m_Geometry = geometry;
}

void SliceNavigationController::Update()
{
  if (!m_Geometry)
  {
    Point3D origin;
    origin.Fill(0.0);
    // Without a geometry there are zero steps, so HasSlices turns false, and listeners still get
    // their PlaneChanged.
    this->SetFrame(origin, Zero(), Zero(), Zero(), 0.0, 1.0, 0, 0);
    return;
  }
  const Matrix3D & direction = m_Geometry->GetDirection();
  const std::array<Vector3D, 3> columns{ { Column(direction, 0), Column(direction, 1), Column(direction, 2) } };
  const std::array<unsigned int, 3> axisOf = AxisForWorldAxis(columns);
  // e[w]: the index axis closest to world axis w, pointing the same way.
  std::array<Vector3D, 3> e;
  for (unsigned int w = 0; w < 3; ++w)
  {
    e[w] = columns[axisOf[w]];
    // Flipping an axis that runs against its world axis makes the stepper count towards +x, +y or
    // +z whatever the index order in the geometry.
    if (e[w][w] < 0.0)
    {
      e[w] = -e[w];
    }
  }

  unsigned int worldAxis = 2;
  Vector3D view;
  Vector3D up;
  switch (m_ViewDirection)
  {
    case Sagittal:
      worldAxis = 0;
      // The camera looks against the stepper's counting direction here, so view direction and
      // plane normal are opposite; for the other two views they agree.
      view = -e[0];
      up = e[2];
      break;
    case Coronal:
      worldAxis = 1;
      view = e[1];
      up = e[2];
      break;
    case Axial:
    default:
      worldAxis = 2;
      view = e[2];
      up = -e[1];
      break;
  }
  const unsigned int axis = axisOf[worldAxis];
  const BoundsArray & bounds = m_Geometry->GetBounds();
  const double extent = bounds[2 * axis + 1] - bounds[2 * axis];
  const double spacing = m_Geometry->GetSpacing()[axis];
  // The bounds are in index units, so the extent is the number of voxel layers; a flat geometry
  // still gets one slice.
  const unsigned int steps = static_cast<unsigned int>(std::max(1L, std::lround(extent)));
  // Offset of the first layer's centre from the geometry's centre. With 5 layers of spacing 2 it
  // is -(2.5 - 0.5) * 2 = -4, giving slices at -4, -2, 0, 2 and 4, and position 5 / 2 = 2 shows
  // the middle one.
  const double first = -(extent / 2.0 - 0.5) * spacing;
  this->SetFrame(m_Geometry->GetCenterInWorld(), e[worldAxis], view, up, first, spacing, steps, steps / 2);
}

void SliceNavigationController::SelectSliceByPoint(const Point3D & point)
{
  if (!this->HasSlices())
  {
    return;
  }
  const double offset = (point - m_Origin) * m_Normal;
  // With first offset -4, step 2 and 5 slices, an offset of 2.7 gives 3.35, so slice 3; an offset
  // of 9 gives 7 after rounding and is clamped to 4.
  const long k = std::lround((offset - m_First) / m_Step);
  const long last = static_cast<long>(this->GetSlice()->GetSteps()) - 1;
  this->GetSlice()->SetPos(static_cast<unsigned int>(std::clamp(k, 0L, last)));
}

bool SliceNavigationController::ReorientSlices(const Point3D & point, const Vector3D & right, const Vector3D & up)
{
  const Vector3D r = Unit(right);
  // Takes out the part of `up` that lies along `right`, so the two need not be perpendicular.
  // Parallel vectors leave almost nothing, which the next test rejects before any member changes.
  Vector3D u = up - r * (up * r);
  if (r.GetNorm() < 0.5 || u.GetNorm() < 1e-9 * std::max(1.0, up.GetNorm()))
  {
    return false;
  }
  u = Unit(u);
  // This order of operands makes GetViewRight, the cross product of view and up, give `r` back.
  const Vector3D view = Cross(u, r);
  if (!m_Geometry)
  {
    this->SetFrame(point, view, view, u, 0.0, 1.0, 1, 0);
    return true;
  }
  const Vector3D & spacing = m_Geometry->GetSpacing();
  const double step = std::min({ spacing[0], spacing[1], spacing[2] });
  // The geometry's centre projected onto the plane through the point; slices from there.
  const Point3D centre = m_Geometry->GetCenterInWorld();
  const Point3D origin = centre + view * ((point - centre) * view);
  double low = std::numeric_limits<double>::max();
  double high = std::numeric_limits<double>::lowest();
  for (unsigned int corner = 0; corner < 8; ++corner)
  {
    const double t = (m_Geometry->GetCornerPointInWorld(corner) - origin) * view;
    low = std::min(low, t);
    high = std::max(high, t);
  }
  // Counts whole steps from the point's plane to the farthest corner on either side. With low -10,
  // high 7 and step 3 there are 3 before and 2 after: 6 slices from offset -9, and position 3 lies
  // at offset 0, through the point. The small addition keeps a slice that rounding would put just
  // short of a corner.
  const unsigned int before = low < 0.0 ? static_cast<unsigned int>(std::floor(-low / step + 1e-9)) : 0;
  const unsigned int after = high > 0.0 ? static_cast<unsigned int>(std::floor(high / step + 1e-9)) : 0;
  this->SetFrame(origin, view, view, u, -static_cast<double>(before) * step, step, before + after + 1, before);
  return true;
}

void SliceNavigationController::SetFrame(const Point3D & origin, const Vector3D & normal, const Vector3D & viewDirection,
                                         const Vector3D & viewUp, double firstOffset, double step, unsigned int steps,
                                         unsigned int pos)
{
  m_Origin = origin;
  m_Normal = normal;
  m_ViewDirectionVector = viewDirection;
  // Makes the up vector perpendicular to the view direction, so that GetViewRight has unit length.
  m_ViewUp = viewUp - viewDirection * (viewUp * viewDirection);
  m_ViewUp = Unit(m_ViewUp);
  m_First = firstOffset;
  m_Step = step > 0.0 ? step : 1.0;
  // Must follow the view vectors, since the extents are measured along them.
  this->ComputeHalfExtents();
  // Setting the steps and the position can each notify SliceStepperChanged; the flag holds those
  // back, so listeners get one message, after frame and position match.
  m_Rebuilding = true;
  this->GetSlice()->SetSteps(steps);
  this->GetSlice()->SetPos(pos);
  m_Rebuilding = false;
  this->Modified();
  this->PlaneChanged.Send();
}

void SliceNavigationController::ComputeHalfExtents()
{
  m_HalfWidth = 0.0;
  m_HalfHeight = 0.0;
  if (!m_Geometry)
  {
    return;
  }
  const Vector3D right = this->GetViewRight();
  const Point3D centre = m_Geometry->GetCenterInWorld();
  // The corners bound the whole box, so the largest projection from the centre covers it even when
  // the slices are oblique.
  for (unsigned int corner = 0; corner < 8; ++corner)
  {
    const Vector3D offset = m_Geometry->GetCornerPointInWorld(corner) - centre;
    m_HalfWidth = std::max(m_HalfWidth, std::abs(offset * right));
    m_HalfHeight = std::max(m_HalfHeight, std::abs(offset * m_ViewUp));
  }
}

void SliceNavigationController::SliceStepperChanged()
{
  if (!m_Rebuilding)
  {
    this->Modified();
    this->PlaneChanged.Send();
  }
}

Point3D SliceNavigationController::GetCurrentPlaneCenter() const
{
  return m_Origin + m_Normal * (m_First + m_Step * this->GetSlice()->GetPos());
}

Vector3D SliceNavigationController::GetViewRight() const
{
  return Cross(m_ViewDirectionVector, m_ViewUp);
}

double SliceNavigationController::GetDistanceToCurrentPlane(const Point3D & point) const
{
  return (point - this->GetCurrentPlaneCenter()) * m_Normal;
}

} // namespace orva
