#ifndef orvaReferenceGeometry_h
#define orvaReferenceGeometry_h

#include "orvaBaseGeometry.h"
#include "orvaDataStorage.h"

namespace orva
{

/** The geometry render windows slice through when they show the given nodes.
 *
 *  A node counts as in DataStorage::ComputeBoundingGeometry3D: it holds non-empty data and, for
 *  each bool property key given, that property is not false. When a counted node holds an image,
 *  the first such image gives the frame (origin, direction and spacing), so that slices follow
 *  the image's axes and pass through its voxel centres; the bounds then enclose every counted
 *  node's data, widened to whole voxels of that image. Without an image the result is the world
 *  box of the data with unit spacing. Null when no node counts. */
BaseGeometry::Pointer ComputeReferenceGeometry3D(const DataStorage::SetOfObjects * nodes,
                                                 const char * boolPropertyKey = "visible",
                                                 const char * boolPropertyKey2 = nullptr);

/** The same over all nodes of a storage that are visible and not excluded by
 *  "includeInBoundingBox" = false. */
BaseGeometry::Pointer ComputeVisibleReferenceGeometry3D(const DataStorage & storage);

} // namespace orva

#endif
