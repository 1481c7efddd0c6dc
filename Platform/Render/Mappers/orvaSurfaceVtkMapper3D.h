#ifndef orvaSurfaceVtkMapper3D_h
#define orvaSurfaceVtkMapper3D_h

#include "orvaMapper.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkPolyDataMapper;

namespace orva
{

/** Draws a surface (time step 0) in a 3-D renderer, as ApplySurfaceAppearance describes, with
 *  its material (ApplySurfaceMaterial); "visible" shows or hides it. */
class SurfaceVtkMapper3D : public Mapper
{
public:
  SurfaceVtkMapper3D(DataNode * node, BaseRenderer * renderer);
  ~SurfaceVtkMapper3D() override;

  void Update() override;

  vtkActor * GetActor() const;
  vtkPolyDataMapper * GetVtkMapper() const;

private:
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
};

} // namespace orva

#endif
