/*
 * Moves the models of a population onto the template, averages them and drives the Procrustes
 * iterations, while keeping the list's paths in step with the files. InitialAlignment comes first:
 * it changes the points in memory and renames every path to its Aligned file. GPAIteration is then
 * called once per iteration and moves and writes the models on the last one. The Aligned files are
 * thus written by InitialAlignment or by the last GPAIteration, depending on `writeAlignedModels`.
 * All the fits work on the double arrays that Coordinates returns.
 */
#include "MeshScalerProcrustes.h"

#include "MeshScalerLandmarkFit.h"
#include "MeshScalerModelFiles.h"
#include "MeshScalerOutputNames.h"
#include "tolvOneLine.h"
#include "tolvParallelFor.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>
#include <vector>

namespace meshscaler
{
namespace
{

std::size_t CountOf(vtkPolyData * surface)
{
  return static_cast<std::size_t>(surface->GetNumberOfPoints());
}

/** A surface with new double points, `count` of them, and the triangles and strips of
 *  `cellsFrom`: shared, or copied when the surface is to be written beside others that share
 *  them. */
vtkSmartPointer<vtkPolyData> SurfaceWithCellsOf(vtkPolyData * cellsFrom, std::size_t count, bool ownCells)
{
  auto coordinates = vtkSmartPointer<vtkDoubleArray>::New();
  coordinates->SetNumberOfComponents(3);
  // This allocates the tuples without setting them, so the caller must fill all 3 * count values.
  coordinates->SetNumberOfTuples(static_cast<vtkIdType>(count));
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetData(coordinates);
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  surface->SetPoints(points);
  if (ownCells)
  {
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    polys->DeepCopy(cellsFrom->GetPolys());
    auto strips = vtkSmartPointer<vtkCellArray>::New();
    strips->DeepCopy(cellsFrom->GetStrips());
    surface->SetPolys(polys);
    surface->SetStrips(strips);
  }
  else
  {
    surface->SetPolys(cellsFrom->GetPolys());
    surface->SetStrips(cellsFrom->GetStrips());
  }
  return surface;
}

/** The largest coordinate of the points, in magnitude (not a number when one is not). */
double LargestCoordinate(const double * xyz, std::size_t count)
{
  double largest = 0.0;
  for (std::size_t k = 0; k < 3 * count; ++k)
  {
    if (!std::isfinite(xyz[k]))
    {
      // Infinity stands for any non-finite coordinate, so the caller's limit test fails for it. A
      // NaN passed to std::max here would be dropped, because comparing with it is false.
      return std::numeric_limits<double>::infinity();
    }
    largest = std::max(largest, std::abs(xyz[k]));
  }
  return largest;
}

/** Writes every model to its current path (its Aligned file); each model has cells of its own. */
bool WriteAlignedModels(const Population & population, const ModelList & list, std::string & error)
{
  return WriteModelFiles(
    list.paths, [&](std::size_t i) { return population.models[i]; }, error);
}

} // namespace

// Works in two passes: the loop fits, moves and names everything in memory, and the files are
// written after it. A scale refused at model i therefore leaves no file behind, but models 0 to i
// have been moved and the paths before i renamed.
bool InitialAlignment(Population & population, ModelList & list, const std::string & outputDir, bool writeAlignedModels,
                      std::ostream & out, std::string & error)
{
  vtkPolyData * templateSurface = population.templateSurface;
  const double * templatePoints = Coordinates(templateSurface);
  const std::size_t count = CountOf(templateSurface);

  BOOST_LOG_TRIVIAL(info) << "Initial alignment with template model";
  out << "numModels " << list.Size() << "\n";
  std::vector<LandmarkTransform> templateOntoModel(list.Size());
  std::vector<std::string> templatePaths(list.Size());
  for (std::size_t i = 0; i < list.Size(); ++i)
  {
    out << list.paths[i] << "\n";
    vtkPolyData * model = population.models[i];
    double * points = Coordinates(model);
    // The list's scale multiplies the fitted position: a point that the fit puts at (1, 2, 3) ends
    // at (2, 4, 6) for a scale of 2.
    const LandmarkTransform toTemplate =
      FitLandmarks(points, templatePoints, count, LandmarkMode::Similarity).ScaledAboutOrigin(list.scales[i]);
    out << "numPoints " << model->GetNumberOfPoints() << "\n";
    toTemplate.ApplyInPlace(points, count);
    // The points were changed through a raw pointer, which VTK does not notice; without this call,
    // bounds it had cached would stay in use.
    model->GetPoints()->Modified();
    const double farthest = LargestCoordinate(points, count);
    // The limit is that of float although the points are doubles. A scale of 1e300 passes as a
    // double but ends far above the limit of about 3.4e38.
    if (!(farthest <= std::numeric_limits<float>::max()))
    {
      std::ostringstream text;
      text << "line " << list.lines[i] << " of the model list: the scale " << list.scales[i] << " puts the points of "
           << tolv::Quoted(list.paths[i]) << " up to " << farthest
           << " from the origin, beyond the coordinates a surface file holds (" << std::numeric_limits<float>::max() << ")";
      error = text.str();
      return false;
    }
    // Renamed after the check, because the error text has to name the file the user listed.
    list.paths[i] = AlignedModelPath(outputDir, list.ids[i]);
    out << list.paths[i] << "\n";

    // The template fitted onto the aligned and scaled model.
    templateOntoModel[i] = FitLandmarks(templatePoints, points, count, LandmarkMode::Similarity);
    templatePaths[i] = AlignedTemplatePath(outputDir, list.ids[i]);
    out << templatePaths[i] << "\n";
  }
  out.flush();

  if (writeAlignedModels && !WriteAlignedModels(population, list, error))
  {
    return false;
  }
  const bool written = WriteModelFiles(
    templatePaths,
    [&](std::size_t i) {
      vtkSmartPointer<vtkPolyData> alignedTemplate = SurfaceWithCellsOf(templateSurface, count, true);
      double * alignedPoints = Coordinates(alignedTemplate);
      std::copy(templatePoints, templatePoints + 3 * count, alignedPoints);
      templateOntoModel[i].ApplyInPlace(alignedPoints, count);
      return alignedTemplate;
    },
    error);
  if (!written)
  {
    return false;
  }
  BOOST_LOG_TRIVIAL(info) << "Initial alignment with template model: Done";
  return true;
}

// Needs at least one model, since it takes the first for its cells and vertex count, and needs the
// same count in all of them, which ReadPopulation has checked.
vtkSmartPointer<vtkPolyData> ComputeAverage(const Population & population)
{
  vtkPolyData * first = population.models.front();
  const std::size_t count = CountOf(first);
  vtkSmartPointer<vtkPolyData> average = SurfaceWithCellsOf(first, count, false);
  double * mean = Coordinates(average);
  std::vector<const double *> models;
  for (const auto & model : population.models)
  {
    models.push_back(Coordinates(model));
  }
  const double share = 1.0 / static_cast<double>(models.size());
  // Each coordinate is summed over the models in list order, whatever the slicing; a slice is
  // small enough to stay in the cache while every model is added to it.
  tolv::ParallelFor(3 * count, [&](std::size_t begin, std::size_t end) {
    // A block of 4096 doubles is 32 KiB. A slice from 0 to 10000 is worked through as 0 to 4096,
    // 4096 to 8192 and 8192 to 10000.
    constexpr std::size_t block = 4096;
    for (std::size_t from = begin; from < end; from += block)
    {
      const std::size_t to = std::min(end, from + block);
      std::fill(mean + from, mean + to, 0.0);
      for (const double * model : models)
      {
        for (std::size_t k = from; k < to; ++k)
        {
          mean[k] += model[k];
        }
      }
      for (std::size_t k = from; k < to; ++k)
      {
        mean[k] *= share;
      }
    }
  });
  return average;
}

// Before the last iteration the models in `population` keep the positions they had, so an average
// taken from them in between would not show the progress made.
bool GPAIteration(GeneralisedProcrustes & procrustes, Population & population, ModelList & list,
                  const std::string & outputDir, int /*iteration*/, bool lastIteration, std::ostream & out,
                  std::string & error)
{
  procrustes.Iterate();
  for (std::size_t i = 0; i < list.Size(); ++i)
  {
    // Logged before the rename. After InitialAlignment the path already is the Aligned name, so
    // the logged and the printed name agree.
    BOOST_LOG_TRIVIAL(info) << "Model ID: " << i << " file: " << list.paths[i];
    list.paths[i] = AlignedModelPath(outputDir, list.ids[i]);
    out << list.paths[i] << "\n";
  }
  out.flush();
  if (!lastIteration)
  {
    return true;
  }
  procrustes.MoveModels(population);
  return WriteAlignedModels(population, list, error);
}

} // namespace meshscaler
