#ifndef MaskAveragerSmoothSurface_h
#define MaskAveragerSmoothSurface_h

#include "MaskAveragerMaskFiles.h"

#include <vtkSmartPointer.h>

class vtkPolyData;

namespace maskaverager
{

/** The anti-aliased level set of a binary mask: positive inside, zero on the smoothed boundary
 *  (maximum RMS error 0.1, 50 iterations, 2 layers). */
template <typename TImage>
LevelSetImageType::Pointer AntiAliasMask(const TImage * mask);

/** The voxels of the level set in [-0.5, 3.1] as a mask: `insideValue` inside, 0 outside. */
template <typename TImage>
typename TImage::Pointer LevelSetToMask(const LevelSetImageType * levelSet, typename TImage::PixelType insideValue);

/** `surface` smoothed by 800 Laplacian iterations without a convergence stop. */
vtkSmartPointer<vtkPolyData> SmoothSurface(vtkPolyData * surface);

} // namespace maskaverager

#endif
