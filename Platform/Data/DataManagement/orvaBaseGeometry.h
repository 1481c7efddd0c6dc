#ifndef orvaBaseGeometry_h
#define orvaBaseGeometry_h

#include "orvaTypes.h"

#include <itkObject.h>
#include <itkObjectFactory.h>

namespace orva
{

/** Where data lies in the world: an index space mapped to world coordinates (millimetres) by
 *  world = origin + direction * diag(spacing) * index, and bounds given in index space.
 *
 *  For an image the index is ITK's continuous index: voxel centres sit at integer indices and the
 *  bounds run from -0.5 to size - 0.5 along each axis, so they enclose whole voxels. For surfaces
 *  and point sets the mapping is the identity and the bounds are the data's bounding box. */
class BaseGeometry : public itk::Object
{
public:
  using Self = BaseGeometry;
  using Superclass = itk::Object;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(BaseGeometry, itk::Object);

  const Point3D & GetOrigin() const { return m_Origin; }
  void SetOrigin(const Point3D & origin);
  const Vector3D & GetSpacing() const { return m_Spacing; }
  /** Spacing must be positive along every axis; anything else throws orva::Exception. */
  void SetSpacing(const Vector3D & spacing);
  const Matrix3D & GetDirection() const { return m_Direction; }
  /** Direction cosines; a singular matrix throws orva::Exception. */
  void SetDirection(const Matrix3D & direction);

  /** Bounds in index space. */
  const BoundsArray & GetBounds() const { return m_Bounds; }
  void SetBounds(const BoundsArray & bounds);

  /** The matrix direction * diag(spacing) that maps index offsets to world offsets. */
  Matrix3D GetIndexToWorldMatrix() const;

  void IndexToWorld(const Point3D & index, Point3D & world) const;
  void WorldToIndex(const Point3D & world, Point3D & index) const;

  /** Corner i (0 to 7; bit 0 picks x max, bit 1 y max, bit 2 z max) of the bounds, in world. */
  Point3D GetCornerPointInWorld(unsigned int i) const;
  /** The axis-aligned world box around the eight corners. */
  BoundsArray GetBoundingBoxInWorld() const;
  /** Centre of the bounds, in world. */
  Point3D GetCenterInWorld() const;
  /** Length of the world box's diagonal. */
  double GetDiagonalLengthInWorld() const;
  /** Whether a world point lies inside the bounds (borders included). */
  bool IsInside(const Point3D & world) const;

  /** Takes origin, spacing, direction and bounds of `other`. */
  void SetFrom(const BaseGeometry & other);

protected:
  BaseGeometry();
  ~BaseGeometry() override = default;
  itk::LightObject::Pointer InternalClone() const override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  Point3D m_Origin;
  Vector3D m_Spacing;
  Matrix3D m_Direction;
  BoundsArray m_Bounds{ { 0, 0, 0, 0, 0, 0 } };
};

} // namespace orva

#endif
