/*
 * Maps between index space and world space with an origin, a spacing per axis and a direction
 * matrix, and answers questions about the box of index bounds. The single-value setters signal a
 * modification only on a real change, and those for spacing and direction reject values that would
 * break the inverse mapping. The combined matrix is rebuilt on each call, so there is no cached
 * copy to keep in step. Corners, centre and world box go from index to world, while IsInside goes
 * the opposite way.
 */
#include "orvaBaseGeometry.h"

#include "orvaException.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orva
{

BaseGeometry::BaseGeometry()
{
  m_Origin.Fill(0.0);
  m_Spacing.Fill(1.0);
  m_Direction.SetIdentity();
}

void BaseGeometry::SetOrigin(const Point3D & origin)
{
  if (origin != m_Origin)
  {
    m_Origin = origin;
    this->Modified();
  }
}

void BaseGeometry::SetSpacing(const Vector3D & spacing)
{
  for (unsigned int i = 0; i < 3; ++i)
  {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // rejected too. All three values are checked before any is stored, so a throw leaves the old
    // spacing in place.
    if (!(spacing[i] > 0.0) || !std::isfinite(spacing[i]))
    {
      orvaThrow("Spacing must be positive and finite, got " << spacing);
    }
  }
  if (spacing != m_Spacing)
  {
    m_Spacing = spacing;
    this->Modified();
  }
}

void BaseGeometry::SetDirection(const Matrix3D & direction)
{
  const double determinant = direction(0, 0) * (direction(1, 1) * direction(2, 2) - direction(1, 2) * direction(2, 1)) -
                             direction(0, 1) * (direction(1, 0) * direction(2, 2) - direction(1, 2) * direction(2, 0)) +
                             direction(0, 2) * (direction(1, 0) * direction(2, 1) - direction(1, 1) * direction(2, 0));
  // Negated so that a NaN determinant also throws. Only the magnitude counts, so a mirrored
  // direction with determinant -1 passes.
  if (!(std::abs(determinant) > 1e-12))
  {
    orvaThrow("Direction matrix is singular:\n" << direction);
  }
  if (direction != m_Direction)
  {
    m_Direction = direction;
    this->Modified();
  }
}

void BaseGeometry::SetBounds(const BoundsArray & bounds)
{
  if (bounds != m_Bounds)
  {
    m_Bounds = bounds;
    this->Modified();
  }
}

Matrix3D BaseGeometry::GetIndexToWorldMatrix() const
{
  Matrix3D scale;
  scale.Fill(0.0);
  for (unsigned int i = 0; i < 3; ++i)
  {
    scale(i, i) = m_Spacing[i];
  }
  // Scaling on the right multiplies column i by spacing i: with identity direction and spacing (1,
  // 1, 3), an index step of (0, 0, 2) becomes 6 along world z.
  return m_Direction * scale;
}

void BaseGeometry::IndexToWorld(const Point3D & index, Point3D & world) const
{
  const Matrix3D matrix = this->GetIndexToWorldMatrix();
  for (unsigned int r = 0; r < 3; ++r)
  {
    double value = m_Origin[r];
    for (unsigned int c = 0; c < 3; ++c)
    {
      value += matrix(r, c) * index[c];
    }
    world[r] = value;
  }
}

void BaseGeometry::WorldToIndex(const Point3D & world, Point3D & index) const
{
  const vnl_matrix_fixed<double, 3, 3> inverse = this->GetIndexToWorldMatrix().GetInverse();
  for (unsigned int r = 0; r < 3; ++r)
  {
    double value = 0.0;
    for (unsigned int c = 0; c < 3; ++c)
    {
      // The origin must come off before the inverse is applied, undoing IndexToWorld in reverse
      // order.
      value += inverse(r, c) * (world[c] - m_Origin[c]);
    }
    index[r] = value;
  }
}

Point3D BaseGeometry::GetCornerPointInWorld(unsigned int i) const
{
  Point3D index;
  // For example, i = 5 is binary 101: x max, y min, z max.
  index[0] = (i & 1) ? m_Bounds[1] : m_Bounds[0];
  index[1] = (i & 2) ? m_Bounds[3] : m_Bounds[2];
  index[2] = (i & 4) ? m_Bounds[5] : m_Bounds[4];
  Point3D world;
  this->IndexToWorld(index, world);
  return world;
}

BoundsArray BaseGeometry::GetBoundingBoxInWorld() const
{
  // The box starts inverted so that the first corner replaces both ends; lowest() is needed
  // because min() is the smallest positive double.
  BoundsArray box{ { std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest() } };
  for (unsigned int i = 0; i < 8; ++i)
  {
    const Point3D corner = this->GetCornerPointInWorld(i);
    for (unsigned int a = 0; a < 3; ++a)
    {
      box[2 * a] = std::min(box[2 * a], corner[a]);
      box[2 * a + 1] = std::max(box[2 * a + 1], corner[a]);
    }
  }
  return box;
}

Point3D BaseGeometry::GetCenterInWorld() const
{
  Point3D index;
  for (unsigned int a = 0; a < 3; ++a)
  {
    // Bounds of -0.5 and 9.5 give 4.5, the middle of ten voxels.
    index[a] = 0.5 * (m_Bounds[2 * a] + m_Bounds[2 * a + 1]);
  }
  Point3D world;
  this->IndexToWorld(index, world);
  return world;
}

double BaseGeometry::GetDiagonalLengthInWorld() const
{
  // Under rotation this can exceed the diagonal of the bounds themselves: a flat unit square
  // turned by 45 degrees has a world box of diagonal 2, not 1.41.
  const BoundsArray box = this->GetBoundingBoxInWorld();
  double sum = 0.0;
  for (unsigned int a = 0; a < 3; ++a)
  {
    const double extent = box[2 * a + 1] - box[2 * a];
    sum += extent * extent;
  }
  return std::sqrt(sum);
}

bool BaseGeometry::IsInside(const Point3D & world) const
{
  Point3D index;
  this->WorldToIndex(world, index);
  // Measured in index units, not millimetres; it keeps border points inside despite rounding in
  // the inverse mapping.
  const double tolerance = 1e-9;
  for (unsigned int a = 0; a < 3; ++a)
  {
    if (index[a] < m_Bounds[2 * a] - tolerance || index[a] > m_Bounds[2 * a + 1] + tolerance)
    {
      return false;
    }
  }
  return true;
}

void BaseGeometry::SetFrom(const BaseGeometry & other)
{
  m_Origin = other.m_Origin;
  m_Spacing = other.m_Spacing;
  m_Direction = other.m_Direction;
  m_Bounds = other.m_Bounds;
  // Unlike the single-value setters, this signals a modification even when nothing differs.
  this->Modified();
}

itk::LightObject::Pointer BaseGeometry::InternalClone() const
{
  Pointer copy = New();
  copy->SetFrom(*this);
  return copy.GetPointer();
}

void BaseGeometry::PrintSelf(std::ostream & os, itk::Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Origin: " << m_Origin << std::endl;
  os << indent << "Spacing: " << m_Spacing << std::endl;
  os << indent << "Direction:\n" << m_Direction;
  os << indent << "Bounds: [" << m_Bounds[0] << ", " << m_Bounds[1] << "] [" << m_Bounds[2] << ", " << m_Bounds[3] << "] ["
     << m_Bounds[4] << ", " << m_Bounds[5] << "]" << std::endl;
}

} // namespace orva
