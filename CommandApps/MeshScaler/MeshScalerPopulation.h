#ifndef MeshScalerPopulation_h
#define MeshScalerPopulation_h

#include "MeshScalerModelList.h"

#include <vtkSmartPointer.h>

#include <string>
#include <vector>

class vtkPolyData;

namespace meshscaler
{

/** The template and every model of a run, in memory: their points in double precision (x, y, z
 *  after each other, see Coordinates) and their cells. Vertex j of every model corresponds to
 *  vertex j of the template. */
struct Population
{
  vtkSmartPointer<vtkPolyData> templateSurface;
  std::vector<vtkSmartPointer<vtkPolyData>> models; // in list order
};

/** A surface with the points of `surface` in double precision and its cells shared; point and
 *  cell data are not carried over. */
vtkSmartPointer<vtkPolyData> WithDoublePoints(vtkPolyData * surface);

/** The coordinates of a surface made by WithDoublePoints (or any surface whose points are
 *  doubles), x, y, z after each other. */
double * Coordinates(vtkPolyData * surface);

/** Reads the template and every model of the list, before anything is fitted. Returns false with
 *  a one-line `error` naming the file when one cannot be read, when a model's vertex or triangle
 *  count differs from the template's, when a coordinate is not a finite number, or when all
 *  points of a surface coincide (no size to fit). */
bool ReadPopulation(const std::string & templatePath, const ModelList & list, Population & population, std::string & error);

} // namespace meshscaler

#endif
