#ifndef orvaSurfaceAppearance_h
#define orvaSurfaceAppearance_h

class vtkActor;
class vtkPolyData;
class vtkPolyDataMapper;

namespace orva
{

class Mapper;

/** What surfaces look like in 2-D and 3-D alike: the node's "color" (white when missing),
 *  "opacity" (1), and with "scalar visibility" on, colours from the point scalars through the
 *  node's "LookupTable" (VTK's default table when missing) over the scalars' range, or over
 *  "ScalarsRangeMinimum" to "ScalarsRangeMaximum" when the node has both. */
void ApplySurfaceAppearance(const Mapper & mapper, vtkPolyData * scalarsSource, vtkPolyDataMapper * vtkMapper,
                            vtkActor * actor);

} // namespace orva

#endif
