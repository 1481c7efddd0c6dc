#ifndef standinTangentialRelaxation_h
#define standinTangentialRelaxation_h

class vtkPolyData;

namespace standin
{

/** Evens out the triangles of a surface without changing its connectivity: each round moves every
 *  vertex part of the way (`step`) towards the area-weighted centre of its surrounding triangles,
 *  within its tangent plane, and then back onto the nearest point of the `reference` surface, so
 *  that the shape stays that of the reference. */
void RelaxTangentially(vtkPolyData * surface, vtkPolyData * reference, int rounds, double step = 0.5);

} // namespace standin

#endif
