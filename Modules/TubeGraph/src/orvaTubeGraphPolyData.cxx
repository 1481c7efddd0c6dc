/*
 * Converts the centre lines of a tube graph into VTK poly data: one polyline per visible tube,
 * with the radius at each point and the colour and descriptor on each cell. A tube filter turns
 * those lines into surfaces. Update() rebuilds the lines only when the graph or its property has
 * changed, and GetTubeOfCell() leads from a cell back to its tube.
 */
#include "orvaTubeGraphPolyData.h"

#include "orvaTubeGraphProperty.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTubeFilter.h>
#include <vtkTypeUInt64Array.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cmath>

namespace orva
{
namespace
{

unsigned char ColourComponent(float value)
{
  // Clamping first keeps the cast in range: 300 becomes 255, -4 becomes 0 and 169.6 rounds to 170.
  return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

} // namespace

vtkSmartPointer<vtkPolyData> MakeTubeGraphLines(const TubeGraph & graph, const TubeGraphProperty * property)
{
  auto points = vtkSmartPointer<vtkPoints>::New();
  auto lines = vtkSmartPointer<vtkCellArray>::New();
  auto radii = vtkSmartPointer<vtkDoubleArray>::New();
  radii->SetName("Radius");
  auto colours = vtkSmartPointer<vtkUnsignedCharArray>::New();
  colours->SetName("Colors");
  colours->SetNumberOfComponents(3);
  auto tubes = vtkSmartPointer<vtkTypeUInt64Array>::New();
  tubes->SetName("TubeDescriptor");
  tubes->SetNumberOfComponents(2);

  // Cells, colours and descriptors must grow in step, since a tuple belongs to the cell with the
  // same index.
  for (const TubeGraph::TubeDescriptorType & tube : graph.GetEdgeIds())
  {
    if (property != nullptr && !property->IsTubeVisible(tube))
    {
      continue;
    }
    std::vector<vtkIdType> ids;
    for (const TubeElement & element : graph.GetCentreLine(tube))
    {
      const Point3D & p = element.coordinates;
      // Compares with the last point kept, so a run of equal points shrinks to its first one,
      // whose diameter counts.
      if (!ids.empty())
      {
        double previous[3];
        points->GetPoint(ids.back(), previous);
        if (previous[0] == p[0] && previous[1] == p[1] && previous[2] == p[2])
        {
          continue; // the tube filter cannot turn on the spot
        }
      }
      ids.push_back(points->InsertNextPoint(p[0], p[1], p[2]));
      radii->InsertNextValue(0.5 * element.diameter);
    }
    // A line needs two points. Leaving before the cell is inserted keeps the cell arrays aligned;
    // a lone point stays in the list without a cell.
    if (ids.size() < 2)
    {
      continue;
    }
    lines->InsertNextCell(static_cast<vtkIdType>(ids.size()), ids.data());
    const Color colour = property != nullptr ? property->GetColorOfTube(tube) : TubeGraphProperty::GetDefaultTubeColor();
    const unsigned char rgb[3] = { ColourComponent(colour[0]), ColourComponent(colour[1]), ColourComponent(colour[2]) };
    colours->InsertNextTypedTuple(rgb);
    const vtkTypeUInt64 descriptor[2] = { tube.first, tube.second };
    tubes->InsertNextTypedTuple(descriptor);
  }

  auto polyData = vtkSmartPointer<vtkPolyData>::New();
  polyData->SetPoints(points);
  polyData->SetLines(lines);
  // The tube filter takes its radius from the active point scalars, so the radii must be set here
  // and the colours stay a plain cell array.
  polyData->GetPointData()->SetScalars(radii);
  polyData->GetCellData()->AddArray(colours);
  polyData->GetCellData()->AddArray(tubes);
  return polyData;
}

TubeGraph::TubeDescriptorType GetTubeOfCell(vtkPolyData * polyData, vtkIdType cellId)
{
  auto * tubes = polyData != nullptr ? vtkTypeUInt64Array::SafeDownCast(polyData->GetCellData()->GetArray("TubeDescriptor"))
                                     : nullptr;
  // Poly data without the descriptor array, or a cell id out of range such as -1 for no hit, gives
  // the error tube.
  if (tubes == nullptr || tubes->GetNumberOfComponents() != 2 || cellId < 0 || cellId >= tubes->GetNumberOfTuples())
  {
    return TubeGraph::ErrorTube();
  }
  return TubeGraph::TubeDescriptorType(tubes->GetTypedComponent(cellId, 0), tubes->GetTypedComponent(cellId, 1));
}

TubeGraphPolyData::TubeGraphPolyData()
  : m_Lines(vtkSmartPointer<vtkPolyData>::New())
  , m_TubeFilter(vtkSmartPointer<vtkTubeFilter>::New())
{
  // The filter stays connected to this one object, so Update() has to fill it and must not replace
  // it.
  m_TubeFilter->SetInputData(m_Lines);
  // Takes the point scalar itself as the radius, without scaling it to a range.
  m_TubeFilter->SetVaryRadiusToVaryRadiusByAbsoluteScalar();
  m_TubeFilter->SetNumberOfSides(12);
  m_TubeFilter->CappingOn();
}

TubeGraphPolyData::~TubeGraphPolyData() = default;

bool TubeGraphPolyData::Update(const TubeGraph & graph)
{
  const auto * property = dynamic_cast<const TubeGraphProperty *>(graph.GetProperty(TubeGraphProperty::Key));
  itk::ModifiedTimeType time = graph.GetMTime();
  if (property != nullptr)
  {
    time = std::max(time, property->GetMTime());
  }
  // The time alone is not enough: another graph or another property may be older than the last
  // build. If the build time is 40 and the property changes at 52, the lines are rebuilt.
  if (&graph == m_Graph && property == m_Property && time <= m_BuiltTime)
  {
    return false;
  }
  m_Lines->ShallowCopy(MakeTubeGraphLines(graph, property));
  m_Graph = &graph;
  m_Property = property;
  m_BuiltTime = time;
  return true;
}

vtkPolyData * TubeGraphPolyData::GetLines() const
{
  return m_Lines;
}

vtkAlgorithmOutput * TubeGraphPolyData::GetTubesPort() const
{
  return m_TubeFilter->GetOutputPort();
}

} // namespace orva
