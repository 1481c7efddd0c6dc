#ifndef orvaSurfaceVtkMapper2D_h
#define orvaSurfaceVtkMapper2D_h

#include "orvaMapper.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkCutter;
class vtkPlane;
class vtkPolyDataMapper;

namespace orva
{

/** Draws a surface (time step 0) in a 2-D renderer as its contour on the shown slice: lines of
 *  the node's "line width" (2 pixels when missing), coloured as ApplySurfaceAppearance describes.
 *  "visible" shows or hides them; contours of higher "layer"s lie over those of lower ones. */
class SurfaceVtkMapper2D : public Mapper
{
public:
  SurfaceVtkMapper2D(DataNode * node, BaseRenderer * renderer);
  ~SurfaceVtkMapper2D() override;

  void Update() override;

  vtkActor * GetActor() const;
  vtkPolyDataMapper * GetVtkMapper() const;

private:
  vtkSmartPointer<vtkPlane> m_Plane;
  vtkSmartPointer<vtkCutter> m_Cutter;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
};

/** Moves an overlay prop of a 2-D renderer towards the camera by a tiny amount per layer, so that
 *  higher layers are drawn over lower ones where they coincide on the slice. */
void PlaceOnLayer(vtkActor * actor, const BaseRenderer * renderer, int layer);

} // namespace orva

#endif
