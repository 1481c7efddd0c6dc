/*
 * Gives the vertices of a surface int labels, or measures the percentage of vertices whose labels
 * agree, against either a label map or a second surface. Labels live in the active point scalars:
 * SetLabels stores them there and LabelsOf fetches them, so a surface labelled here can be
 * compared later. Against a map, each vertex takes part by its position; between surfaces,
 * vertices are paired by index alone, which is why their counts must match.
 */
#include "VertexTaggerLabels.h"

#include <vtkIntArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

namespace vertextagger
{
namespace
{

const char * const DifferentVertexCounts = "The number of points of surface1 is not same as that of surface2.";

void SetLabels(vtkPolyData * surface, vtkSmartPointer<vtkIntArray> labels)
{
  labels->SetName("Label");
  surface->GetPointData()->SetScalars(labels);
}

// Needs at least one vertex, which both comparisons ensure before calling; 3 of 4 gives 75.
double Percentage(vtkIdType agreeing, vtkIdType vertices)
{
  return static_cast<double>(agreeing) / static_cast<double>(vertices) * 100;
}

} // namespace

// Returns null unless the active scalars are an int array with one value per point. The array
// still belongs to the surface, so the pointer must not outlive it.
vtkIntArray * LabelsOf(vtkPolyData * surface)
{
  auto * labels = vtkIntArray::SafeDownCast(surface->GetPointData()->GetScalars());
  if (!labels || labels->GetNumberOfComponents() != 1 || labels->GetNumberOfTuples() != surface->GetNumberOfPoints())
  {
    return nullptr;
  }
  return labels;
}

void TransferFromLabelMap(vtkPolyData * surface, const LabelMapType * labelMap)
{
  const NearestVoxel nearest(labelMap);
  const vtkIdType vertices = surface->GetNumberOfPoints();
  auto labels = vtkSmartPointer<vtkIntArray>::New();
  labels->SetNumberOfValues(vertices);
  for (vtkIdType i = 0; i < vertices; ++i)
  {
    double point[3];
    surface->GetPoint(i, point);
    int label = 0;
    // A vertex outside the map gets label 0.
    labels->SetValue(i, nearest.Find(point, label) ? label : 0);
  }
  SetLabels(surface, labels);
}

bool TransferFromSurface(vtkPolyData * surface1, vtkPolyData * surface2, std::string & message)
{
  if (surface1->GetNumberOfPoints() != surface2->GetNumberOfPoints())
  {
    message = DifferentVertexCounts;
    return false;
  }
  vtkIntArray * source = LabelsOf(surface2);
  if (!source)
  {
    message = "The surface2 does not contain any label information as int array.";
    return false;
  }
  auto labels = vtkSmartPointer<vtkIntArray>::New();
  // A copy of its own lets SetLabels rename the array without touching that of surface2.
  labels->DeepCopy(source);
  SetLabels(surface1, labels);
  return true;
}

bool CompareWithLabelMap(vtkPolyData * surface, const LabelMapType * labelMap, double & percentage, std::string & message)
{
  vtkIntArray * labels = LabelsOf(surface);
  const vtkIdType vertices = surface->GetNumberOfPoints();
  if (!labels || vertices == 0)
  {
    message = "The surface model does not contain the labels.";
    return false;
  }
  const NearestVoxel nearest(labelMap);
  vtkIdType agreeing = 0;
  for (vtkIdType i = 0; i < vertices; ++i)
  {
    double point[3];
    surface->GetPoint(i, point);
    int label = 0;
    // A vertex outside the map counts as disagreeing whatever its label, 0 included: with 1 of 10
    // vertices outside, the result is at most 90.
    if (nearest.Find(point, label) && label == labels->GetValue(i))
    {
      ++agreeing;
    }
  }
  percentage = Percentage(agreeing, vertices);
  return true;
}

bool CompareSurfaces(vtkPolyData * surface1, vtkPolyData * surface2, double & percentage, std::string & message)
{
  const vtkIdType vertices = surface1->GetNumberOfPoints();
  if (vertices != surface2->GetNumberOfPoints())
  {
    message = DifferentVertexCounts;
    return false;
  }
  vtkIntArray * labels1 = LabelsOf(surface1);
  vtkIntArray * labels2 = LabelsOf(surface2);
  if (!labels1 || !labels2 || vertices == 0)
  {
    message = "The surface models don't contain the labels.";
    return false;
  }
  vtkIdType agreeing = 0;
  for (vtkIdType i = 0; i < vertices; ++i)
  {
    // Positions are not compared, so both surfaces must list their vertices in the same order.
    agreeing += labels1->GetValue(i) == labels2->GetValue(i) ? 1 : 0;
  }
  percentage = Percentage(agreeing, vertices);
  return true;
}

} // namespace vertextagger
