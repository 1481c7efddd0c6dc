// How a BaseRenderer's window looks at its world: the camera placed on the slice (2-D) or around
// the data (3-D), its clipping, the conversions between display and world, panning, zooming and
// rotating.
#include "orvaBaseRendererParts.h"

#include <itkCrossHelper.h>

#include <vtkCamera.h>

#include <algorithm>
#include <cmath>

namespace orva
{
namespace
{

Vector3D ToVector(const double v[3])
{
  Vector3D vector;
  for (unsigned int i = 0; i < 3; ++i)
  {
    vector[i] = v[i];
  }
  return vector;
}

Point3D ToPoint(const double p[3])
{
  Point3D point;
  for (unsigned int i = 0; i < 3; ++i)
  {
    point[i] = p[i];
  }
  return point;
}

/** The camera's looking direction, up and right directions (unit), and its distance. */
struct CameraFrame
{
  Point3D focal;
  Point3D position;
  Vector3D forward;
  Vector3D up;
  Vector3D right;
  double distance = 1.0;

  // Reads the camera as it is now; a later change to the camera does not reach this copy.
  explicit CameraFrame(vtkCamera * camera)
    : focal(ToPoint(camera->GetFocalPoint()))
    , position(ToPoint(camera->GetPosition()))
  {
    forward = focal - position;
    // Avoids a division by zero when position and focal point coincide; forward is then a zero
    // vector.
    distance = std::max(forward.GetNorm(), 1e-9);
    forward /= distance;
    up = ToVector(camera->GetViewUp());
    // VTK's view-up need not be perpendicular to the looking direction, so its part along forward
    // is taken out. With forward (0, 1, 0) and up (0, 0.6, 0.8) this leaves (0, 0, 0.8),
    // normalized to (0, 0, 1), and right becomes (1, 0, 0).
    up -= forward * (up * forward);
    up.Normalize();
    right = itk::CrossProduct(forward, up);
  }
};

} // namespace

void BaseRenderer::ConfigureCamera()
{
  m_Vtk->scene->GetActiveCamera()->SetParallelProjection(this->Is2D());
}

void BaseRenderer::ResetCamera()
{
  vtkCamera * camera = m_Vtk->scene->GetActiveCamera();
  // Cleared first, so that the early returns below leave the camera marked as not set up: the
  // conversions then refuse, and PrepareRender tries again once there is a world geometry.
  m_CameraSet = false;
  if (this->Is2D())
  {
    const SliceNavigationController * slices = m_SliceNavigationController;
    if (!slices->HasSlices())
    {
      return;
    }
    const Point3D centre = slices->GetCurrentPlaneCenter();
    // In parallel projection the distance does not change the size of the picture; it just has to
    // keep the camera well away from the slice.
    const double distance = m_WorldGeometry ? std::max(m_WorldGeometry->GetDiagonalLengthInWorld(), 1.0) : 1000.0;
    const Point3D position = centre - slices->GetViewDirection() * distance;
    const Vector3D & up = slices->GetViewUp();
    camera->SetFocalPoint(centre[0], centre[1], centre[2]);
    camera->SetPosition(position[0], position[1], position[2]);
    camera->SetViewUp(up[0], up[1], up[2]);
    const double aspect = static_cast<double>(m_DisplayWidth) / static_cast<double>(m_DisplayHeight);
    // The parallel scale is half the visible height, so a wide slice is converted through the
    // aspect ratio. In a 400 x 200 window a slice of half width 150 and half height 50 needs
    // max(50, 150 / 2) = 75; the 5 % margin makes it 78.75.
    const double halfHeight = std::max(slices->GetHalfHeight(), slices->GetHalfWidth() / aspect);
    camera->SetParallelScale(std::max(halfHeight, 1e-3) * 1.05);
  }
  else
  {
    if (!m_WorldGeometry)
    {
      return;
    }
    BoundsArray bounds = m_WorldGeometry->GetBoundingBoxInWorld();
    const Point3D centre = m_WorldGeometry->GetCenterInWorld();
    // From the front, a little from the patient's left and from above.
    camera->SetFocalPoint(centre[0], centre[1], centre[2]);
    // Just the direction counts here: VTK's ResetCamera below keeps it and moves the camera back
    // until the box fits.
    camera->SetPosition(centre[0] + 0.35, centre[1] - 1.0, centre[2] + 0.3);
    camera->SetViewUp(0.0, 0.0, 1.0);
    m_Vtk->scene->ResetCamera(bounds.data());
    m_CameraRotationController->ResetRotation();
  }
  m_CameraSet = true;
  this->UpdateCameraClipping();
}

// Follows the slice while keeping the user's pan and zoom: the parallel scale is left alone, and
// without a change of orientation the camera moves along the view direction only.
void BaseRenderer::PlaceCamera2D()
{
  if (!this->Is2D() || !m_SliceNavigationController->HasSlices())
  {
    return;
  }
  if (!m_CameraSet)
  {
    this->ResetCamera();
    return;
  }
  vtkCamera * camera = m_Vtk->scene->GetActiveCamera();
  const CameraFrame frame(camera);
  const Vector3D & view = m_SliceNavigationController->GetViewDirection();
  const Point3D centre = m_SliceNavigationController->GetCurrentPlaneCenter();
  // Moves the focal point onto the new plane by its distance along the normal. With view (0, 0,
  // 1), focal point (10, 5, 20) and plane centre (0, 0, 30) the step is 10, giving (10, 5, 30);
  // the offset within the slice stays.
  const Point3D focal = frame.focal + view * ((centre - frame.focal) * view);
  const Point3D position = focal - view * frame.distance;
  const Vector3D & up = m_SliceNavigationController->GetViewUp();
  camera->SetFocalPoint(focal[0], focal[1], focal[2]);
  camera->SetPosition(position[0], position[1], position[2]);
  camera->SetViewUp(up[0], up[1], up[2]);
}

void BaseRenderer::UpdateCameraClipping()
{
  vtkCamera * camera = m_Vtk->scene->GetActiveCamera();
  if (this->Is2D())
  {
    const double distance = CameraFrame(camera).distance;
    const double reach = m_WorldGeometry ? std::max(m_WorldGeometry->GetDiagonalLengthInWorld(), 1.0) : 1000.0;
    // Spans the world on both sides of the focal plane. The near value must stay positive: with
    // distance and reach both 200 the difference is 0, so 0.2 is used, and the far value is 400.
    camera->SetClippingRange(std::max(distance - reach, distance * 1e-3), distance + reach);
  }
  else
  {
    m_Vtk->scene->ResetCameraClippingRange();
  }
}

double BaseRenderer::WorldUnitsPerPixel() const
{
  vtkCamera * camera = m_Vtk->scene->GetActiveCamera();
  // The view angle is the full vertical angle in degrees, so dividing by 360 gives half of it in
  // radians. At 30 degrees and distance 1000 the half height is about 268, which over 300 pixels
  // makes about 1.79 per pixel.
  const double halfHeight = camera->GetParallelProjection()
                              ? camera->GetParallelScale()
                              : CameraFrame(camera).distance * std::tan(camera->GetViewAngle() * M_PI / 360.0);
  return 2.0 * halfHeight / m_DisplayHeight;
}

bool BaseRenderer::DisplayToWorld(double x, double y, Point3D & world) const
{
  if (!m_CameraSet)
  {
    return false;
  }
  const CameraFrame frame(m_Vtk->scene->GetActiveCamera());
  const double scale = this->WorldUnitsPerPixel();
  // The window's middle is the focal point, and y is reversed because it grows downwards. In a 300
  // x 300 window at 0.5 per pixel, (250, 100) lies 50 to the right of it and 25 up.
  world = frame.focal + frame.right * ((x - m_DisplayWidth / 2.0) * scale) +
          frame.up * ((m_DisplayHeight / 2.0 - y) * scale);
  return true;
}

bool BaseRenderer::WorldToDisplay(const Point3D & world, double & x, double & y) const
{
  if (!m_CameraSet)
  {
    return false;
  }
  const CameraFrame frame(m_Vtk->scene->GetActiveCamera());
  const double scale = this->WorldUnitsPerPixel();
  // The part of the offset along forward is ignored, so points in front of or behind the focal
  // plane land on the same pixel. Points outside the window give positions outside it and still
  // return true.
  const Vector3D offset = world - frame.focal;
  x = m_DisplayWidth / 2.0 + (offset * frame.right) / scale;
  y = m_DisplayHeight / 2.0 - (offset * frame.up) / scale;
  return true;
}

void BaseRenderer::Pan(double dx, double dy)
{
  Point3D origin;
  Point3D moved;
  if (!this->DisplayToWorld(0.0, 0.0, origin) || !this->DisplayToWorld(dx, dy, moved))
  {
    return;
  }
  // The camera moves against the drag, so the scene follows the mouse. Shifting focal point and
  // position alike keeps direction and distance.
  const Vector3D shift = origin - moved;
  vtkCamera * camera = m_Vtk->scene->GetActiveCamera();
  const Point3D focal = ToPoint(camera->GetFocalPoint()) + shift;
  const Point3D position = ToPoint(camera->GetPosition()) + shift;
  camera->SetFocalPoint(focal[0], focal[1], focal[2]);
  camera->SetPosition(position[0], position[1], position[2]);
  this->RequestUpdate();
}

void BaseRenderer::Zoom(double factor, double x, double y)
{
  // Written as a negation so that NaN is refused along with zero and negative factors.
  if (!m_CameraSet || !(factor > 0.0))
  {
    return;
  }
  vtkCamera * camera = m_Vtk->scene->GetActiveCamera();
  if (!camera->GetParallelProjection())
  {
    // In perspective the camera moves to distance / factor from the focal point, and x and y play
    // no part. The changed distance calls for a new clipping range.
    camera->Dolly(factor);
    this->UpdateCameraClipping();
    this->RequestUpdate();
    return;
  }
  Point3D fixed;
  this->DisplayToWorld(x, y, fixed);
  const CameraFrame frame(camera);
  // With factor 2, a focal point 40 away from the fixed point moves to 20 away while a pixel
  // shrinks to half its world size, so the fixed point stays on its pixel.
  const Point3D focal = fixed + (frame.focal - fixed) / factor;
  const Point3D position = focal - frame.forward * frame.distance;
  camera->SetFocalPoint(focal[0], focal[1], focal[2]);
  camera->SetPosition(position[0], position[1], position[2]);
  camera->SetParallelScale(camera->GetParallelScale() / factor);
  this->RequestUpdate();
}

void BaseRenderer::Rotate(double dx, double dy)
{
  if (this->Is2D() || !m_CameraSet)
  {
    return;
  }
  vtkCamera * camera = m_Vtk->scene->GetActiveCamera();
  // Both turns are in degrees: a drag of 100 pixels gives 40.
  camera->Azimuth(-0.4 * dx);
  camera->Elevation(0.4 * dy);
  // Elevation leaves the view-up as it was, so repeated turns could bring it in line with the
  // looking direction; this makes it perpendicular again.
  camera->OrthogonalizeViewUp();
  this->UpdateCameraClipping();
  this->RequestUpdate();
}

} // namespace orva
