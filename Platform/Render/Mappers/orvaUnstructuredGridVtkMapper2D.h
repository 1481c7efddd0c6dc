#ifndef orvaUnstructuredGridVtkMapper2D_h
#define orvaUnstructuredGridVtkMapper2D_h

#include "orvaCutVtkMapper2D.h"

namespace orva
{

/** Draws an unstructured grid (time step 0) in a 2-D renderer as its cut with the shown slice: the
 *  polygons where the slice crosses its cells, filled, or only their outlines when the node's
 *  "outline polygons" is on (lines of "line width"). Colours as in 3-D: "color" and "opacity", or
 *  with "scalar visibility" on the scalars ("scalar mode") through the "TransferFunction"'s colour.
 *  "visible" shows or hides them; higher "layer"s lie over lower ones. */
class UnstructuredGridVtkMapper2D : public CutVtkMapper2D
{
public:
  UnstructuredGridVtkMapper2D(DataNode * node, BaseRenderer * renderer);

protected:
  vtkDataSet * GetDataSet() const override;
  void ApplyAppearance(vtkDataSet * dataSet) override;
};

} // namespace orva

#endif
