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

/** The root-mean-square movement (mm) of the landmarks in one iteration below which an alignment
 *  on a grid whose smallest spacing is `smallestSpacing` has settled: the transform's default (a
 *  hundredth of a millimetre) on clinical voxels; on finer ones (micro-CT) the same part of a voxel
 *  as at tolv::FinestClinicalVoxel, since there a whole turn of a small object moves its points less
 *  than the default and the alignment would end before it starts. */
double SettledMovement(double smallestSpacing);

/** Rigid iterative closest point of `subject` (source) to `templateSurface` (target), starting by
 *  matching centroids, with at most `landmarks` landmarks and `iterations` iterations, stopping
 *  early when the landmarks move less than `settledMovement` (root mean square) in one iteration. */
RigidAlignment RigidAlignICP(vtkPolyData * templateSurface, vtkPolyData * subject, int landmarks, int iterations,
                             double settledMovement);

} // namespace maskaverager

#endif
