#ifndef orvaTubeGraphPolyData_h
#define orvaTubeGraphPolyData_h

#include "orvaTubeGraph.h"

#include <vtkSmartPointer.h>
#include <vtkType.h>

class vtkAlgorithmOutput;
class vtkPolyData;
class vtkTubeFilter;

namespace orva
{

class TubeGraphProperty;

/** The visible tubes of a graph as VTK polylines, one cell per tube along its centre line (see
 *  TubeGraph::GetCentreLine), coloured and hidden as the property says (all visible in the default
 *  colour without one):
 *  - point data "Radius" (the active scalars): half the diameter at each sample;
 *  - cell data "Colors": red, green and blue, 0 to 255 (unsigned char);
 *  - cell data "TubeDescriptor": the tube's two vertex ids (two unsigned 64-bit components). */
vtkSmartPointer<vtkPolyData> MakeTubeGraphLines(const TubeGraph & graph, const TubeGraphProperty * property);

/** The tube a cell of those lines (or of the tube surfaces made from them) belongs to, by its
 *  cell data "TubeDescriptor"; TubeGraph::ErrorTube() when the cell or the array is missing. */
TubeGraph::TubeDescriptorType GetTubeOfCell(vtkPolyData * polyData, vtkIdType cellId);

/** What the tube graph mappers draw from: the lines and, made from them by a tube filter, the
 *  tube surfaces (radius as sampled, 12 sides, capped). Rebuilt only when the graph or its
 *  property changed. */
class TubeGraphPolyData
{
public:
  TubeGraphPolyData();
  ~TubeGraphPolyData();
  TubeGraphPolyData(const TubeGraphPolyData &) = delete;
  TubeGraphPolyData & operator=(const TubeGraphPolyData &) = delete;

  /** Rebuilds the lines when the graph, its property under TubeGraphProperty::Key, or which
   *  property that is, changed since the last call; returns whether it did. */
  bool Update(const TubeGraph & graph);

  vtkPolyData * GetLines() const;
  vtkAlgorithmOutput * GetTubesPort() const;

private:
  vtkSmartPointer<vtkPolyData> m_Lines;
  vtkSmartPointer<vtkTubeFilter> m_TubeFilter;
  const TubeGraph * m_Graph = nullptr;
  const TubeGraphProperty * m_Property = nullptr;
  itk::ModifiedTimeType m_BuiltTime = 0;
};

} // namespace orva

#endif
