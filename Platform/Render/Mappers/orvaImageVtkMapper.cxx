/*
 * Keeps one VTK image slice for each slice plane the renderer reports and puts it into that
 * plane's image stack. Each update first matches the number of slices to the planes, then
 * refreshes the property they share, and last moves and shows the single slices. Volume, matrix
 * and lookup table come from the base class, whose Update must have prepared them before
 * UpdateSlices runs.
 */
#include "orvaImageVtkMapper.h"

#include "orvaBaseRenderer.h"

#include <vtkImageProperty.h>
#include <vtkImageResliceMapper.h>
#include <vtkImageSlice.h>
#include <vtkImageStack.h>
#include <vtkLookupTable.h>
#include <vtkPlane.h>
#include <vtkSmartPointer.h>

namespace orva
{

struct ImageVtkMapper::Parts
{
  struct Slice
  {
    vtkSmartPointer<vtkImageSlice> slice;
    vtkSmartPointer<vtkImageResliceMapper> mapper;
    vtkSmartPointer<vtkPlane> plane;
    // Not owned: the stack comes from the renderer and must still exist when the slice is removed
    // from it.
    vtkImageStack * stack = nullptr;
    // Whether the mapper has its input yet; it is set on first showing and never cleared.
    bool connected = false;
  };

  vtkSmartPointer<vtkImageProperty> property = vtkSmartPointer<vtkImageProperty>::New();
  std::vector<Slice> slices;
};

ImageVtkMapper::ImageVtkMapper(DataNode * node, BaseRenderer * renderer)
  : ImageVtkMapperBase(node, renderer)
  , m_Vtk(new Parts)
{
}

ImageVtkMapper::~ImageVtkMapper()
{
  // The stacks hold references to the slices, so without this they would go on drawing them after
  // the mapper is gone.
  for (const Parts::Slice & slice : m_Vtk->slices)
  {
    slice.stack->RemoveImage(slice.slice);
  }
}

unsigned int ImageVtkMapper::GetNumberOfSlices() const
{
  return static_cast<unsigned int>(m_Vtk->slices.size());
}

bool ImageVtkMapper::IsSliceVisible(unsigned int plane) const
{
  return plane < m_Vtk->slices.size() && m_Vtk->slices[plane].slice->GetVisibility();
}

vtkImageSlice * ImageVtkMapper::GetImageSlice(unsigned int plane) const
{
  return plane < m_Vtk->slices.size() ? m_Vtk->slices[plane].slice.GetPointer() : nullptr;
}

vtkImageProperty * ImageVtkMapper::GetImageProperty() const
{
  return m_Vtk->property;
}

void ImageVtkMapper::UpdateProperty()
{
  vtkImageProperty * property = m_Vtk->property;
  // The stack sorts its images by this number, not by the order in which they were added.
  property->SetLayerNumber(this->GetLayer());
  property->SetOpacity(this->GetImageOpacity());
  property->SetInterpolationType(this->Interpolates() ? VTK_LINEAR_INTERPOLATION : VTK_NEAREST_INTERPOLATION);
  if (this->IsColourImage())
  {
    property->SetLookupTable(nullptr);
    property->UseLookupTableScalarRangeOff();
    // Level 127.5 with window 255 spans exactly 0 to 255, so 8-bit colours are shown unchanged.
    property->SetColorWindow(255.0);
    property->SetColorLevel(127.5);
  }
  else
  {
    property->SetLookupTable(this->GetLookupTable());
    // The table's own range maps the values, so window and level have no say for grey and label
    // images.
    property->UseLookupTableScalarRangeOn();
  }
}

void ImageVtkMapper::UpdateSlices()
{
  BaseRenderer * renderer = this->GetRenderer();
  const std::vector<SliceNavigationController *> planes = renderer->GetSlicePlanes();
  // Slices go from the back, so the remaining ones keep their index and with it their plane and
  // stack.
  while (m_Vtk->slices.size() > planes.size())
  {
    m_Vtk->slices.back().stack->RemoveImage(m_Vtk->slices.back().slice);
    m_Vtk->slices.pop_back();
  }
  while (m_Vtk->slices.size() < planes.size())
  {
    Parts::Slice slice;
    slice.plane = vtkSmartPointer<vtkPlane>::New();
    slice.mapper = vtkSmartPointer<vtkImageResliceMapper>::New();
    // Both switches keep the camera from steering the cut; otherwise VTK would derive the plane
    // from it and ignore the one set below.
    slice.mapper->SliceFacesCameraOff();
    slice.mapper->SliceAtFocalPointOff();
    slice.mapper->SetSlicePlane(slice.plane);
    // In 3-D the slices are textures on their planes; in 2-D they are resampled to the screen.
    slice.mapper->SetResampleToScreenPixels(renderer->Is2D());
    slice.slice = vtkSmartPointer<vtkImageSlice>::New();
    slice.slice->SetMapper(slice.mapper);
    slice.slice->SetProperty(m_Vtk->property);
    // The matrix object is shared, not copied: when the base class writes a new geometry into it,
    // the slices follow without being set again.
    slice.slice->SetUserMatrix(this->GetDataToWorldMatrix());
    slice.slice->SetVisibility(false);
    slice.slice->PickableOff();
    // The index is the slice's place in the list, so it must be taken before the slice is
    // appended.
    slice.stack = renderer->GetImageStack(static_cast<unsigned int>(m_Vtk->slices.size()));
    slice.stack->AddImage(slice.slice);
    m_Vtk->slices.push_back(slice);
  }
  this->UpdateProperty();
  const bool visible = this->HasVolume() && this->IsVisible();
  for (std::size_t i = 0; i < planes.size(); ++i)
  {
    Parts::Slice & slice = m_Vtk->slices[i];
    const SliceNavigationController * controller = planes[i];
    const bool shown = visible && controller->HasSlices();
    if (shown)
    {
      // Connecting once is enough, as the base class swaps volumes behind the same output port.
      if (!slice.connected)
      {
        slice.mapper->SetInputConnection(this->GetVolumePort());
        slice.connected = true;
      }
      const Point3D centre = controller->GetCurrentPlaneCenter();
      const Vector3D & normal = controller->GetPlaneNormal();
      slice.plane->SetOrigin(centre[0], centre[1], centre[2]);
      slice.plane->SetNormal(normal[0], normal[1], normal[2]);
    }
    if (static_cast<bool>(slice.slice->GetVisibility()) != shown)
    {
      slice.slice->SetVisibility(shown);
    }
  }
}

} // namespace orva
