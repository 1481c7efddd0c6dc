#ifndef tolvExtractMaskSurface_h
#define tolvExtractMaskSurface_h

#include "tolvMeshType.h"

#include <itkImage.h>

namespace tolv
{

/** The boundary surface of the voxels of `mask` equal to `objectValue` (converted to the mask's
 *  pixel type), as a new triangle mesh in physical coordinates. When the mesh source fails, its
 *  description is logged with severity error and null is returned. Built for 8-bit and 16-bit
 *  masks. */
template <typename TPixel>
MeshType::Pointer ExtractMaskSurface(const itk::Image<TPixel, 3> * mask, unsigned objectValue);

} // namespace tolv

#endif
