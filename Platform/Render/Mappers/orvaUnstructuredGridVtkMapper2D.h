#ifndef orvaUnstructuredGridVtkMapper2D_h
#define orvaUnstructuredGridVtkMapper2D_h

#include "orvaMapper.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkCutter;
class vtkPlane;
class vtkPolyDataMapper;

namespace orva
{

/** Draws an unstructured grid (time step 0) in a 2-D renderer as its cut with the shown slice: the
 *  polygons where the slice crosses its cells, filled, or only their outlines when the node's
 *  "outline polygons" is on (lines of "line width"). Colours as in 3-D: "color" and "opacity", or
 *  with "scalar visibility" on the scalars ("scalar mode") through the "TransferFunction"'s colour.
 *  "visible" shows or hides them; higher "layer"s lie over lower ones. */
class UnstructuredGridVtkMapper2D : public Mapper
{
public:
  UnstructuredGridVtkMapper2D(DataNode * node, BaseRenderer * renderer);
  ~UnstructuredGridVtkMapper2D() override;

  void Update() override;

  vtkActor * GetActor() const;
  vtkPolyDataMapper * GetVtkMapper() const;

private:
  vtkSmartPointer<vtkPlane> m_Plane;
  vtkSmartPointer<vtkCutter> m_Cutter;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
};

} // namespace orva

#endif
