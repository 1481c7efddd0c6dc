#ifndef orvaImageVtkConversion_h
#define orvaImageVtkConversion_h

#include "orvaImage.h"
#include "orvaLevelWindow.h"

#include <vtkSmartPointer.h>

class vtkImageData;
class vtkMatrix4x4;

namespace orva
{

/** One time step of an image as a vtkImageData for VTK's image mappers: the image's pixels
 *  themselves (not copied; keep the image unchanged and alive while the VTK image is used), its
 *  spacing, and the origin at 0. Null for an empty image or time step. */
vtkSmartPointer<vtkImageData> WrapImageVolume(const Image & image, unsigned int t = 0);

/** The matrix that takes a wrapped volume's coordinates (spacing times index) to world
 *  coordinates: the direction and the origin of the geometry. */
vtkSmartPointer<vtkMatrix4x4> MakeDataToWorldMatrix(const BaseGeometry & geometry);

/** Whether a wrapped volume looks like a label image: one component of whole, non-negative
 *  numbers with at most `maxLabels` different values other than 0, none above 1023. */
bool LooksLikeLabelImage(vtkImageData * volume, unsigned int maxLabels = 32);

/** The largest value of the first component. */
double GetMaximumValue(vtkImageData * volume);

/** A grey-value window for the first component that leaves out the darkest and brightest
 *  percent of the voxels (the whole range when that is empty). */
LevelWindow ComputeDefaultLevelWindow(vtkImageData * volume);

} // namespace orva

#endif
