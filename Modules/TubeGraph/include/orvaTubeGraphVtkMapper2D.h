#ifndef orvaTubeGraphVtkMapper2D_h
#define orvaTubeGraphVtkMapper2D_h

#include "orvaMapper.h"

#include <vtkSmartPointer.h>

#include <memory>

class vtkActor;
class vtkCutter;
class vtkPlane;
class vtkPolyDataMapper;

namespace orva
{

class TubeGraphPolyData;

/** Draws a tube graph in a 2-D renderer as the outlines of its tubes on the shown slice (the
 *  tube surfaces cut by the slice plane), in lines of the node's "line width" (2 pixels when
 *  missing), each tube coloured as its property says. "visible", "opacity" and "layer" apply as
 *  for surfaces. */
class TubeGraphVtkMapper2D : public Mapper
{
public:
  TubeGraphVtkMapper2D(DataNode * node, BaseRenderer * renderer);
  ~TubeGraphVtkMapper2D() override;

  void Update() override;

  vtkActor * GetActor() const;
  vtkPolyDataMapper * GetVtkMapper() const;

private:
  std::unique_ptr<TubeGraphPolyData> m_PolyData;
  vtkSmartPointer<vtkPlane> m_Plane;
  vtkSmartPointer<vtkCutter> m_Cutter;
  vtkSmartPointer<vtkPolyDataMapper> m_Mapper;
  vtkSmartPointer<vtkActor> m_Actor;
};

} // namespace orva

#endif
