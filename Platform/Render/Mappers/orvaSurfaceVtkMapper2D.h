#ifndef orvaSurfaceVtkMapper2D_h
#define orvaSurfaceVtkMapper2D_h

#include "orvaCutVtkMapper2D.h"

namespace orva
{

/** Draws a surface (time step 0) in a 2-D renderer as its contour on the shown slice: lines of
 *  the node's "line width" (2 pixels when missing), coloured as ApplySurfaceAppearance describes.
 *  "visible" shows or hides them; contours of higher "layer"s lie over those of lower ones. */
class SurfaceVtkMapper2D : public CutVtkMapper2D
{
public:
  SurfaceVtkMapper2D(DataNode * node, BaseRenderer * renderer);

protected:
  vtkDataSet * GetDataSet() const override;
  void ApplyAppearance(vtkDataSet * dataSet) override;
};

} // namespace orva

#endif
