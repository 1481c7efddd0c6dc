#ifndef MaskAveragerRigidAlign_h
#define MaskAveragerRigidAlign_h

#include <itkAffineTransform.h>
#include <itkImage.h>
#include <vtkSmartPointer.h>

#include <string>

class vtkPolyData;

namespace maskaverager
{

/** The boundary surface of the voxels of `mask` equal to `objectValue`, as polydata in physical
 *  coordinates. Returns null and fills `message` (naming `fileName`, where the mask comes from)
 *  when the surface cannot be made or is empty. */
template <typename TImage>
vtkSmartPointer<vtkPolyData> BoundarySurface(const TImage * mask, unsigned objectValue, const std::string & fileName,
                                             std::string & message);

/** What a rigid alignment of a subject's surface to the template's surface yields. */
struct RigidAlignment
{
  vtkSmartPointer<vtkPolyData> alignedSurface; ///< the subject's surface moved onto the template
  /** The inverse of the alignment: maps template points to subject points, as a resampler onto
   *  the template's grid needs. */
  itk::AffineTransform<double, 3>::Pointer templateToSubject;
};

/** Rigid iterative closest point of `subject` (source) to `templateSurface` (target), starting by
 *  matching centroids, with at most `landmarks` landmarks and `iterations` iterations, stopping
 *  early when the root-mean-square distance settles. */
RigidAlignment RigidAlignICP(vtkPolyData * templateSurface, vtkPolyData * subject, int landmarks, int iterations);

} // namespace maskaverager

#endif
