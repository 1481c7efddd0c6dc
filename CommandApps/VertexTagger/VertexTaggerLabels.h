#ifndef VertexTaggerLabels_h
#define VertexTaggerLabels_h

#include "VertexTaggerLabelMap.h"

#include <string>

class vtkIntArray;
class vtkPolyData;

namespace vertextagger
{

/** The vertex labels of a surface: its active point scalars when they are an int array of one
 *  value per vertex; null otherwise. */
vtkIntArray * LabelsOf(vtkPolyData * surface);

/** Labels every vertex with the label of its nearest voxel, 0 where that voxel lies outside the
 *  map; the labels become the surface's active point scalars, an int array named "Label". */
void TransferFromLabelMap(vtkPolyData * surface, const LabelMapType * labelMap);

/** Gives surface 1 the labels of surface 2, vertex for vertex, as an int array named "Label".
 *  Returns false and fills `message` when the vertex counts differ or surface 2 has no labels. */
bool TransferFromSurface(vtkPolyData * surface1, vtkPolyData * surface2, std::string & message);

/** The percentage of vertices whose label equals the label of their nearest voxel (a vertex whose
 *  nearest voxel lies outside the map disagrees). Returns false and fills `message` when the
 *  surface has no labels or no vertices. */
bool CompareWithLabelMap(vtkPolyData * surface, const LabelMapType * labelMap, double & percentage, std::string & message);

/** The percentage of vertices whose labels agree in both surfaces. Returns false and fills
 *  `message` when the vertex counts differ or either surface has no labels. */
bool CompareSurfaces(vtkPolyData * surface1, vtkPolyData * surface2, double & percentage, std::string & message);

} // namespace vertextagger

#endif
