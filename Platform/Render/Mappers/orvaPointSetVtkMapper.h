#ifndef orvaPointSetVtkMapper_h
#define orvaPointSetVtkMapper_h

#include "orvaMapper.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkPolyData;

namespace orva
{

/** Draws the points of a point set (time step 0) as round dots of the node's "pointsize" (pixels,
 *  8 when missing) in its "color" (yellow when missing) at its "opacity": in 3-D all points, in
 *  2-D the points within half a slice distance of the shown slice. */
class PointSetVtkMapper : public Mapper
{
public:
  PointSetVtkMapper(DataNode * node, BaseRenderer * renderer);
  ~PointSetVtkMapper() override;

  void Update() override;

  vtkActor * GetActor() const;
  /** The points drawn (after Update). */
  vtkPolyData * GetPoints() const;

private:
  vtkSmartPointer<vtkPolyData> m_Points;
  vtkSmartPointer<vtkActor> m_Actor;
};

} // namespace orva

#endif
