#ifndef orvaSliceNavigationController_h
#define orvaSliceNavigationController_h

#include "orvaBaseController.h"
#include "orvaBaseGeometry.h"
#include "orvaMessage.h"

namespace orva
{

/** The slices of one 2-D render window: a stack of parallel planes through a world geometry, and
 *  which of them is shown (the slice stepper).
 *
 *  By default the planes follow the geometry's own axes: "axial" slices across the index axis
 *  that is closest to the world's z axis, "sagittal" across the one closest to x, "coronal" across
 *  the one closest to y, one slice per voxel layer (for an image geometry, through the voxel
 *  centres). The stepper counts along the world axis (towards +z, +x, +y; world coordinates are
 *  the patient's LPS). The camera of a window looks along GetViewDirection with GetViewUp at the
 *  top: axial from the feet with the patient's front up, sagittal from the patient's left with
 *  the head up, coronal from the front with the head up (the patient's right on the left).
 *
 *  ReorientSlices replaces the planes by planes through a point with given in-plane axes. */
class SliceNavigationController : public BaseController
{
public:
  using Self = SliceNavigationController;
  using Superclass = BaseController;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  enum ViewDirection
  {
    Axial,
    Sagittal,
    Coronal
  };

  itkNewMacro(Self);
  itkTypeMacro(SliceNavigationController, BaseController);

  void SetDefaultViewDirection(ViewDirection direction) { m_ViewDirection = direction; }
  ViewDirection GetDefaultViewDirection() const { return m_ViewDirection; }

  /** The geometry to slice (kept; null: no slices). Takes effect with Update. */
  void SetInputWorldGeometry(const BaseGeometry * geometry);
  const BaseGeometry * GetInputWorldGeometry() const { return m_Geometry; }

  /** Builds the slices of the input geometry in the default view direction and shows the middle
   *  one. */
  void Update();

  /** Whether there is a slice to show. */
  bool HasSlices() const { return this->GetSlice()->GetSteps() > 0; }

  /** Shows the slice nearest to a world point. */
  void SelectSliceByPoint(const Point3D & point);

  /** Slices through `point` spanned by `right` (towards the window's right) and `up` (towards its
   *  top), one smallest voxel spacing of the input geometry apart across its extent. Returns false
   *  (and changes nothing) when the two vectors do not span a plane. */
  bool ReorientSlices(const Point3D & point, const Vector3D & right, const Vector3D & up);

  /** The centre of the shown slice: the input geometry's centre projected onto it. */
  Point3D GetCurrentPlaneCenter() const;
  /** The unit normal of the slices, pointing the way the slice stepper counts. */
  const Vector3D & GetPlaneNormal() const { return m_Normal; }
  /** The direction a camera looks at the slices (unit), and its up and right directions. */
  const Vector3D & GetViewDirection() const { return m_ViewDirectionVector; }
  const Vector3D & GetViewUp() const { return m_ViewUp; }
  Vector3D GetViewRight() const;
  /** Half the extent of the input geometry across the slices, along right and up. */
  double GetHalfWidth() const { return m_HalfWidth; }
  double GetHalfHeight() const { return m_HalfHeight; }
  /** Distance between neighbouring slices. */
  double GetSliceDistance() const { return m_Step; }
  /** Signed distance of a point from the shown slice, along the normal. */
  double GetDistanceToCurrentPlane(const Point3D & point) const;

  /** Sent whenever the shown plane changes (slice, geometry or orientation). */
  Message<> PlaneChanged;

protected:
  SliceNavigationController();
  ~SliceNavigationController() override = default;

  void SliceStepperChanged() override;

private:
  /** Takes a new stack of slices and selects `pos`, sending one PlaneChanged. */
  void SetFrame(const Point3D & origin, const Vector3D & normal, const Vector3D & viewDirection, const Vector3D & viewUp,
                double firstOffset, double step, unsigned int steps, unsigned int pos);
  void ComputeHalfExtents();

  ViewDirection m_ViewDirection = Axial;
  BaseGeometry::ConstPointer m_Geometry;

  Point3D m_Origin; // the slices are the planes through m_Origin + (m_First + k * m_Step) * m_Normal
  Vector3D m_Normal;
  Vector3D m_ViewDirectionVector;
  Vector3D m_ViewUp;
  double m_First = 0.0;
  double m_Step = 1.0;
  double m_HalfWidth = 0.0;
  double m_HalfHeight = 0.0;
  bool m_Rebuilding = false;
};

} // namespace orva

#endif
