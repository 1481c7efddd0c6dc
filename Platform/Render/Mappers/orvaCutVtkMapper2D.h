#ifndef orvaCutVtkMapper2D_h
#define orvaCutVtkMapper2D_h

#include "orvaMapper.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkCutter;
class vtkDataSet;
class vtkPlane;
class vtkPolyDataMapper;

namespace orva
{

/** The base of 2-D mappers that draw data (time step 0) as its cut with the shown slice: surfaces
 *  as contour lines, volume meshes as polygons. The cut is drawn over the images (the overlay
 *  renderer), on the node's "layer"; "visible" shows or hides it. Subclasses give the data set to
 *  cut and colour the cut. */
class CutVtkMapper2D : public Mapper
{
public:
  CutVtkMapper2D(DataNode * node, BaseRenderer * renderer);
  ~CutVtkMapper2D() override;

  void Update() override;

  vtkActor * GetActor() const;
  vtkPolyDataMapper * GetVtkMapper() const;

protected:
  /** The data set to cut; null when there is none. */
  virtual vtkDataSet * GetDataSet() const = 0;
  /** Colours the visible cut of `dataSet`. */
  virtual void ApplyAppearance(vtkDataSet * dataSet) = 0;

  vtkCutter * GetCutter() const;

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
