#ifndef orvaGridAppearance_h
#define orvaGridAppearance_h

class vtkActor;
class vtkMapper;

namespace orva
{

class Mapper;
class TransferFunction;

/** What unstructured grids look like in 2-D and 3-D alike: the node's "color" (white when
 *  missing), "opacity" (1) and "line width" (1); with "scalar visibility" on, colours from the
 *  scalars that "scalar mode" picks, through the colour of the node's "TransferFunction" (VTK's
 *  default table over the scalars' range when it has none). */
void ApplyGridAppearance(const Mapper & mapper, vtkMapper * vtkMapper, vtkActor * actor);

/** The node's "TransferFunction" for the mapper's renderer, or null. */
const TransferFunction * GetGridTransferFunction(const Mapper & mapper);

} // namespace orva

#endif
