#ifndef ShapeFitterFitQuality_h
#define ShapeFitterFitQuality_h

#include "ShapeFitterInputs.h"

#include <string>

class vtkPolyData;

namespace shapefitter
{

/** The mean distance (mm) from the points of `mesh` to the triangles of `surface`. */
double MeanDistanceToSurface(const tolv::MeshType * mesh, vtkPolyData * surface);

/** The mean distance a fit may end at from the object's boundary surface: LargestMeanDistanceInVoxels
 *  voxels of the mask's coarsest spacing. */
double LargestMeanDistance(const MaskImageType * mask);

/** Whether the fitted `mesh` lies on the object: its mean distance to `objectSurface` (the boundary
 *  of the object in `mask`) is at most LargestMeanDistance. Otherwise fills `message`, naming the
 *  mask `maskName` and both distances. */
bool CheckFitFindsObject(const tolv::MeshType * mesh, vtkPolyData * objectSurface, const MaskImageType * mask,
                         const std::string & maskName, std::string & message);

} // namespace shapefitter

#endif
