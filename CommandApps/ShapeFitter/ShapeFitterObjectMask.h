#ifndef ShapeFitterObjectMask_h
#define ShapeFitterObjectMask_h

#include "ShapeFitterInputs.h"

#include <array>
#include <cstddef>

namespace shapefitter
{

/** What was done to a mask so that the fit has one closed object to fit. */
struct ObjectPreparation
{
  std::size_t objects = 0;                       ///< separate objects of the value (26-connected voxels)
  std::size_t keptVoxels = 0;                    ///< voxels of the object fitted: the largest
  std::size_t leftOutVoxels = 0;                 ///< voxels of the other objects, set to background
  bool touchesBorder = false;                    ///< the object reached the image border; the mask was widened
  std::array<long, 3> keptExtent{ { 0, 0, 0 } }; ///< voxels of the kept object's bounding box along each axis
};

/** The fewest voxels an object spans along each axis for a surface to be fitted to it. */
constexpr long MinimumObjectExtent = 3;

/** Background voxels added beyond the border of an image whose object touches it. */
constexpr long BorderMargin = 2;

/** Keeps only the largest connected object of `objectValue` (voxels joined by faces, edges or
 *  corners): the voxels of the others become background. When the object touches the border of
 *  the image, returns the mask widened by BorderMargin voxels of background on every side (same
 *  spacing and direction, the voxels in place), so that the object's surface closes at the border
 *  instead of the fit running beyond the image; otherwise returns `mask` itself. `mask` holds
 *  `objectValue` and one background value only (ReadImage makes it so). */
MaskImageType::Pointer PrepareObject(MaskImageType * mask, unsigned short objectValue, ObjectPreparation & what);

} // namespace shapefitter

#endif
