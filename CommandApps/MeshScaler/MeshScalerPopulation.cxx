/*
 * Loads the template and the listed models into memory and turns down input that could not be
 * fitted. ReadPopulation reads the template first, then the models in parallel, each through
 * ReadFittableSurface, which converts the points to double before it tests them. The comparisons
 * with the template follow on one thread, in list order. Coordinates hands out the raw array that
 * the tests here and later the fits work on.
 */
#include "MeshScalerPopulation.h"

#include "MeshScalerLandmarkFit.h"
#include "MeshScalerModelFiles.h"
#include "tolvOneLine.h"
#include "tolvParallelFor.h"

#include <vtkDoubleArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>

namespace meshscaler
{
namespace
{

using tolv::Quoted;

/** Reads one surface and checks that it can be fitted. */
vtkSmartPointer<vtkPolyData> ReadFittableSurface(const std::string & path, const char * what, std::string & error)
{
  vtkSmartPointer<vtkPolyData> read = ReadModel(path, error);
  if (!read)
  {
    return nullptr;
  }
  // The conversion has to come before the tests: Coordinates returns null for points that are not
  // stored as doubles.
  vtkSmartPointer<vtkPolyData> surface = WithDoublePoints(read);
  const std::size_t count = static_cast<std::size_t>(surface->GetNumberOfPoints());
  const double * xyz = Coordinates(surface);
  for (std::size_t k = 0; k < 3 * count; ++k)
  {
    if (!std::isfinite(xyz[k]))
    {
      error = std::string("the ") + what + " " + Quoted(path) + " has a coordinate that is not a finite number";
      return nullptr;
    }
  }
  // The negated comparison also refuses a spread that is not a number, which `<= 0.0` would let
  // through.
  if (!(Spread(xyz, count) > 0.0))
  {
    error = std::string("the ") + what + " " + Quoted(path) + " has all its points at one position";
    return nullptr;
  }
  return surface;
}

} // namespace

vtkSmartPointer<vtkPolyData> WithDoublePoints(vtkPolyData * surface)
{
  // The copy converts the coordinates to double whatever type the file gave them.
  auto coordinates = vtkSmartPointer<vtkDoubleArray>::New();
  coordinates->DeepCopy(surface->GetPoints()->GetData());
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetData(coordinates);
  auto copy = vtkSmartPointer<vtkPolyData>::New();
  copy->SetPoints(points);
  // The cell arrays are shared by pointer, so editing the copy's cells in place would change the
  // source's too.
  copy->SetVerts(surface->GetVerts());
  copy->SetLines(surface->GetLines());
  copy->SetPolys(surface->GetPolys());
  copy->SetStrips(surface->GetStrips());
  return copy;
}

double * Coordinates(vtkPolyData * surface)
{
  auto * data = vtkDoubleArray::SafeDownCast(surface->GetPoints()->GetData());
  return data ? data->GetPointer(0) : nullptr;
}

bool ReadPopulation(const std::string & templatePath, const ModelList & list, Population & population, std::string & error)
{
  population.templateSurface = ReadFittableSurface(templatePath, "template", error);
  if (!population.templateSurface)
  {
    return false;
  }
  const vtkIdType templateCount = population.templateSurface->GetNumberOfPoints();
  // The readers of different files share nothing, so the models are read side by side.
  std::vector<vtkSmartPointer<vtkPolyData>> models(list.Size());
  // One error slot per model keeps the threads off each other's strings. The loop after the
  // parallel part then reports the first failure in list order, whichever thread failed first.
  std::vector<std::string> errors(list.Size());
  tolv::ParallelFor(
    list.Size(),
    [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i)
      {
        models[i] = ReadFittableSurface(list.paths[i], "model", errors[i]);
      }
    },
    1);
  for (std::size_t i = 0; i < list.Size(); ++i)
  {
    if (!models[i])
    {
      error = errors[i];
      return false;
    }
    if (models[i]->GetNumberOfPoints() != templateCount)
    {
      error = "the model " + Quoted(list.paths[i]) + " has " + std::to_string(models[i]->GetNumberOfPoints()) +
              " vertices and the template " + Quoted(templatePath) + " has " + std::to_string(templateCount) +
              "; every model must correspond to the template vertex for vertex";
      return false;
    }
    const vtkIdType templateTriangles = population.templateSurface->GetNumberOfPolys();
    if (models[i]->GetNumberOfPolys() != templateTriangles)
    {
      error = "the model " + Quoted(list.paths[i]) + " has " + std::to_string(models[i]->GetNumberOfPolys()) +
              " triangles and the template " + Quoted(templatePath) + " has " + std::to_string(templateTriangles) +
              "; every model must have the template's triangles";
      return false;
    }
  }
  // Handed over once every model has passed, so a refused model leaves `population.models` as it
  // was; `templateSurface` has been replaced by then.
  population.models = std::move(models);
  return true;
}

} // namespace meshscaler
