/*
 * Measures how well a fitted mesh matches the object in a mask and turns the figures into a
 * verdict and text. MeasureFit fills one FitFigures with areas, volumes and distances in both
 * directions; the judging functions below take that struct together with the mask, whose spacing
 * scales their bounds. FitProblem gives the reasons to refuse a fit, while HasFarPoint gives a
 * warning about a single point. The mesh, the object surface and the mask must be in the same
 * coordinates, as nothing here converts between frames.
 */
#include "ShapeFitterFitQuality.h"
#include "ShapeFitterRun.h"

#include "tolvMeshConversion.h"
#include "tolvSurfaceVolume.h"

#include <itkBinaryFillholeImageFilter.h>
#include <itkImageRegionConstIterator.h>
#include <itkMath.h>
#include <vtkCell.h>
#include <vtkPolyData.h>
#include <vtkStaticCellLocator.h>
#include <vtkTriangle.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace shapefitter
{
namespace
{

// Cells that do not have exactly three points add nothing, so a surface of quads or strips would
// measure zero: it has to be triangulated first.
double TriangleArea(vtkPolyData * surface)
{
  double area = 0.0;
  for (vtkIdType c = 0; c < surface->GetNumberOfCells(); ++c)
  {
    vtkCell * cell = surface->GetCell(c);
    if (cell->GetNumberOfPoints() != 3)
    {
      continue;
    }
    double p[3][3];
    for (int k = 0; k < 3; ++k)
    {
      surface->GetPoint(cell->GetPointId(k), p[k]);
    }
    area += vtkTriangle::TriangleArea(p[0], p[1], p[2]);
  }
  return area;
}

// For a spacing of 0.5, 0.5 and 3 mm this gives 3, so the distance bounds built on it widen with
// the coarsest axis.
double CoarsestSpacing(const MaskImageType * mask)
{
  const auto & spacing = mask->GetSpacing();
  return std::max({ spacing[0], spacing[1], spacing[2] });
}

} // namespace

MaskImageType::Pointer FillCavities(const MaskImageType * mask, unsigned objectValue)
{
  const auto value = static_cast<MaskImageType::PixelType>(objectValue);
  auto fill = itk::BinaryFillholeImageFilter<MaskImageType>::New();
  fill->SetInput(mask);
  fill->SetForegroundValue(value);
  // The background is joined through voxel faces only. A pocket that meets the outside just at an
  // edge or a corner therefore counts as enclosed and is filled.
  fill->FullyConnectedOff();
  fill->Update();
  const MaskImageType::Pointer filled = fill->GetOutput();
  // Cuts the image loose from the filter, which goes out of scope here, so that no later pipeline
  // update can touch it.
  filled->DisconnectPipeline();
  // The two iterators advance together, which relies on both buffered regions having the same
  // size. Only membership of the object is compared, and the first voxel that changed side proves
  // a cavity.
  itk::ImageRegionConstIterator<MaskImageType> before(mask, mask->GetBufferedRegion());
  itk::ImageRegionConstIterator<MaskImageType> after(filled, filled->GetBufferedRegion());
  for (; !before.IsAtEnd(); ++before, ++after)
  {
    if ((before.Get() == value) != (after.Get() == value))
    {
      return filled;
    }
  }
  return nullptr;
}

SurfaceDistances DistancesToSurface(vtkPolyData * from, vtkPolyData * surface)
{
  SurfaceDistances distances;
  // Infinity exceeds every finite bound, so a missing or empty surface fails the distance checks
  // instead of passing with a mean of zero.
  if (!from || from->GetNumberOfPoints() == 0 || !surface || surface->GetNumberOfCells() == 0)
  {
    distances.mean = std::numeric_limits<double>::infinity();
    distances.largest = distances.mean;
    return distances;
  }
  // The locator sorts the triangles into a search structure once, so each query below need not
  // visit them all.
  auto locator = vtkSmartPointer<vtkStaticCellLocator>::New();
  locator->SetDataSet(surface);
  locator->BuildLocator();
  double sum = 0.0;
  for (vtkIdType i = 0; i < from->GetNumberOfPoints(); ++i)
  {
    double x[3];
    from->GetPoint(i, x);
    double closest[3];
    vtkIdType cell = -1;
    int subId = 0;
    double squared = 0.0;
    locator->FindClosestPoint(x, closest, cell, subId, squared);
    const double distance = std::sqrt(squared);
    sum += distance;
    // The comparison is strict and starts from zero: of equal distances the first point wins, and
    // when all points lie exactly on the surface `farthest` stays at its initial zeros.
    if (distance > distances.largest)
    {
      distances.largest = distance;
      distances.farthest = { x[0], x[1], x[2] };
    }
  }
  // Each point weighs the same whatever the area around it, so densely sampled parts of a surface
  // count for more in the mean.
  distances.mean = sum / static_cast<double>(from->GetNumberOfPoints());
  return distances;
}

FitFigures MeasureFit(const tolv::MeshType * mesh, vtkPolyData * objectSurface, double objectVolume)
{
  FitFigures figures;
  figures.objectVolume = objectVolume;
  figures.objectArea = TriangleArea(objectSurface);
  figures.enclosedVolume = tolv::MeasureSurfaceVolume(mesh).volume;
  vtkSmartPointer<vtkPolyData> fitted;
  tolv::MeshToPolyData(mesh, fitted);
  // One direction alone can mislead: a fitted surface that covers half of the object has every
  // point near the boundary, and only the way back, from the boundary to the fitted surface, shows
  // the half that was not reached.
  const SurfaceDistances toObject = DistancesToSurface(fitted, objectSurface);
  figures.surfaceToObject = toObject.mean;
  figures.worstSurfaceToObject = toObject.largest;
  figures.worstPoint = toObject.farthest;
  figures.objectToSurface = DistancesToSurface(objectSurface, fitted).mean;
  return figures;
}

// Solves V = 4/3 pi r^3 for r: an object of about 4189 mm^3 has a radius of 10 mm.
double ObjectRadius(const FitFigures & figures)
{
  return std::cbrt(3.0 * figures.objectVolume / (4.0 * itk::Math::pi));
}

// The fraction of the radius rules for large objects. For small ones it would fall below what the
// voxels can resolve, and there the voxel term takes over.
double LargestWorstDistance(const FitFigures & figures, const MaskImageType * mask)
{
  return std::max(LargestWorstDistanceFraction * ObjectRadius(figures),
                  LargestWorstDistanceInVoxels * CoarsestSpacing(mask));
}

std::string FitDistancesText(const FitFigures & figures)
{
  std::ostringstream text;
  text << "Distance of the fitted surface from the mask's surface: mean " << figures.surfaceToObject << " mm, worst "
       << figures.worstSurfaceToObject << " mm";
  return text.str();
}

bool HasFarPoint(const FitFigures & figures, const MaskImageType * mask, const std::string & maskName,
                 const std::array<double, 3> & worstPoint, std::string & warning)
{
  const double bound = LargestWorstDistance(figures, mask);
  // A distance that is not a number fails this comparison too and so is reported. On the quiet
  // path `warning` is left as it was.
  if (figures.worstSurfaceToObject <= bound)
  {
    return false;
  }
  std::ostringstream text;
  text << "the fitted surface reaches " << figures.worstSurfaceToObject << " mm from the boundary of the object in the mask "
       << Quoted(maskName) << " (at " << worstPoint[0] << ", " << worstPoint[1] << ", " << worstPoint[2]
       << "), more than the " << bound << " mm a good fit keeps within (the larger of "
       << 100.0 * LargestWorstDistanceFraction << " % of " << ObjectRadius(figures)
       << " mm, the radius of a sphere of the object's volume, and " << LargestWorstDistanceInVoxels << " voxels of "
       << CoarsestSpacing(mask) << " mm): a part of the surface did not reach the object";
  warning = text.str();
  return true;
}

double LargestMeanDistance(const MaskImageType * mask)
{
  return LargestMeanDistanceInVoxels * CoarsestSpacing(mask);
}

// The voxel edge is a geometric mean here, not the coarsest spacing: 1 by 1 by 8 mm gives 2 mm.
// The layer term grows with the boundary's area, so a thin object with much surface for its volume
// gets more room than the plain fraction allows.
double LargestVolumeDifference(const FitFigures & figures, const MaskImageType * mask)
{
  const auto & spacing = mask->GetSpacing();
  const double voxel = std::cbrt(spacing[0] * spacing[1] * spacing[2]);
  return std::max(LargestVolumeFraction * figures.objectVolume, LargestVolumeLayerInVoxels * voxel * figures.objectArea);
}

bool IsFarFromObject(const FitFigures & figures, const MaskImageType * mask, const std::string & maskName,
                     std::string & problem)
{
  const double bound = LargestMeanDistance(mask);
  if (figures.surfaceToObject <= bound)
  {
    return false;
  }
  std::ostringstream text;
  text << "the fitted surface lies on average " << figures.surfaceToObject
       << " mm from the boundary of the object in the mask " << Quoted(maskName) << ", more than the " << bound << " mm ("
       << LargestMeanDistanceInVoxels << " voxels) a fit may end at";
  problem = text.str();
  return true;
}

std::string FitProblem(const FitFigures & figures, const MaskImageType * mask, const std::string & maskName)
{
  // The checks run in a fixed order and the first that fails supplies the whole text, so a surface
  // with several problems reports one of them.
  std::string problem;
  if (IsFarFromObject(figures, mask, maskName, problem))
  {
    return problem;
  }
  std::ostringstream text;
  const double bound = LargestMeanDistance(mask);
  // Negated rather than written with a greater-than sign, so that a mean that is not a number
  // counts as a problem. The volume check below is built the same way.
  if (!(figures.objectToSurface <= bound))
  {
    text << "the boundary of the object in the mask " << Quoted(maskName) << " lies on average " << figures.objectToSurface
         << " mm from the fitted surface, more than the " << bound << " mm (" << LargestMeanDistanceInVoxels
         << " voxels) a fit may leave between them";
    return text.str();
  }
  const double difference = LargestVolumeDifference(figures, mask);
  // The absolute value refuses a surface that has shrunk inside the object as well as one that has
  // swollen beyond it.
  if (!(std::abs(figures.enclosedVolume - figures.objectVolume) <= difference))
  {
    text << "the fitted surface encloses " << figures.enclosedVolume << " mm^3, "
         << 100.0 * figures.enclosedVolume / figures.objectVolume << " % of the " << figures.objectVolume
         << " mm^3 of the object in the mask " << Quoted(maskName) << ", more than the " << difference
         << " mm^3 from it that a fit may enclose (" << 100.0 * LargestVolumeFraction << " % of the object, or a layer of "
         << LargestVolumeLayerInVoxels << " voxels over its boundary)";
    return text.str();
  }
  return {};
}

} // namespace shapefitter
