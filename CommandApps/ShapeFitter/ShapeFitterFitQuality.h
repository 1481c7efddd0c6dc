#ifndef ShapeFitterFitQuality_h
#define ShapeFitterFitQuality_h

#include "ShapeFitterInputs.h"

#include <array>
#include <string>

class vtkPolyData;

namespace shapefitter
{

/** How far the points of one surface lie from the triangles of another. */
struct SurfaceDistances
{
  double mean = 0.0;                    ///< mm
  double largest = 0.0;                 ///< mm
  std::array<double, 3> farthest{ {} }; ///< the point at the largest distance
};

/** The mean and the largest distance (mm) from the points of `from` to the triangles of `surface`
 *  (both infinity when either is empty). */
SurfaceDistances DistancesToSurface(vtkPolyData * from, vtkPolyData * surface);

/** How a fitted surface lies on the object it was fitted to. */
struct FitFigures
{
  double objectVolume = 0.0;              ///< mm^3: the object's voxels
  double objectArea = 0.0;                ///< mm^2: the object's boundary surface
  double enclosedVolume = 0.0;            ///< mm^3: what the fitted surface encloses
  double surfaceToObject = 0.0;           ///< mm: mean distance from the fitted surface's points to the object's boundary
  double objectToSurface = 0.0;           ///< mm: mean distance from the boundary's points to the fitted surface
  double worstSurfaceToObject = 0.0;      ///< mm: largest distance from a fitted surface's point to the boundary
  std::array<double, 3> worstPoint{ {} }; ///< the fitted surface's point at that distance
};

/** The object of `objectValue` in `mask` with its cavities filled (the voxels of other values that
 *  it encloses wholly), as a closed template fitted to it sees it: the surface closes over a
 *  cavity, as over the marrow inside a bone's cortex. Null when the object encloses no cavity. */
MaskImageType::Pointer FillCavities(const MaskImageType * mask, unsigned objectValue);

/** Measures the fitted `mesh` against `objectSurface`, the boundary surface of the object whose
 *  voxels make `objectVolume`. */
FitFigures MeasureFit(const tolv::MeshType * mesh, vtkPolyData * objectSurface, double objectVolume);

/** The mean distance a fit may end at from the object's boundary surface, either way:
 *  LargestMeanDistanceInVoxels voxels of the mask's coarsest spacing. */
double LargestMeanDistance(const MaskImageType * mask);

/** The difference from the object's volume that a fitted surface may enclose: the larger of
 *  LargestVolumeFraction of the object's volume and a layer of LargestVolumeLayerInVoxels voxels
 *  (the cube root of the voxel's volume) over the object's boundary. */
double LargestVolumeDifference(const FitFigures & figures, const MaskImageType * mask);

/** Whether the fitted surface lies far from the object: its mean distance to the boundary of the
 *  object in the mask `maskName` is above LargestMeanDistance. Then fills `problem` with both. */
bool IsFarFromObject(const FitFigures & figures, const MaskImageType * mask, const std::string & maskName,
                     std::string & problem);

/** The radius (mm) of the sphere of the object's volume: the object's size. */
double ObjectRadius(const FitFigures & figures);

/** The largest distance from the object's boundary surface at which a point of a fitted surface
 *  is taken for a good fit: LargestWorstDistanceFraction of the object's radius (ObjectRadius),
 *  and no less than LargestWorstDistanceInVoxels voxels of the mask's coarsest spacing. */
double LargestWorstDistance(const FitFigures & figures, const MaskImageType * mask);

/** The line that reports how far the fitted surface lies from the object's boundary surface: its
 *  mean and its worst distance. */
std::string FitDistancesText(const FitFigures & figures);

/** Whether a point of the fitted surface lies farther from the boundary of the object in the mask
 *  `maskName` than LargestWorstDistance (a spike, a part that did not reach the object). Then
 *  fills `warning` with the distance, where (`worstPoint`: the point in the mask's own
 *  coordinates) and the bound. */
bool HasFarPoint(const FitFigures & figures, const MaskImageType * mask, const std::string & maskName,
                 const std::array<double, 3> & worstPoint, std::string & warning);

/** Why the fitted surface is not the object: it lies far from it (IsFarFromObject), the object's
 *  boundary lies on average farther than LargestMeanDistance from it, or it encloses a volume
 *  farther than LargestVolumeDifference from the object's. Empty when it is the object. */
std::string FitProblem(const FitFigures & figures, const MaskImageType * mask, const std::string & maskName);

} // namespace shapefitter

#endif
