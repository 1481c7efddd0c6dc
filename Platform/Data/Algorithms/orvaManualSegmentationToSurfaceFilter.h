#ifndef orvaManualSegmentationToSurfaceFilter_h
#define orvaManualSegmentationToSurfaceFilter_h

#include "orvaImage.h"
#include "orvaSurfaceSource.h"

#include <itkObjectFactory.h>

namespace orva
{

/** Turns a segmentation (a label or mask image) into a closed surface: the iso-surface at
 *  Threshold of each time step, in world coordinates (the image's origin, spacing and direction
 *  cosines applied, with the triangles wound so that their normals point out of the object),
 *  optionally smoothed (a windowed-sinc filter, which keeps the volume) and decimated (by the
 *  fraction TargetReduction of its triangles, keeping the topology), with point normals.
 *
 *  The image is padded by one background voxel on every side, so objects that touch the image
 *  border still give closed surfaces. Only the first component of a multi-component image is used.
 *  An image without voxels above the threshold gives an empty surface.
 *
 *  Settings, in the order the views set them: SetThreshold (default 0.5), SetSmooth (off),
 *  SetTargetReduction (0.05), SetDecimate (off); also SetSmoothIterations (20) and
 *  SetSmoothPassBand (0.1). */
class ManualSegmentationToSurfaceFilter : public SurfaceSource
{
public:
  using Self = ManualSegmentationToSurfaceFilter;
  using Superclass = SurfaceSource;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(ManualSegmentationToSurfaceFilter, SurfaceSource);

  using Superclass::SetInput;
  void SetInput(const Image * image);
  const Image * GetInput() const;

  itkSetMacro(Threshold, double);
  itkGetConstMacro(Threshold, double);
  itkSetMacro(Smooth, bool);
  itkGetConstMacro(Smooth, bool);
  itkBooleanMacro(Smooth);
  /** Fraction (0 to 1) of the triangles that decimation removes. */
  itkSetClampMacro(TargetReduction, float, 0.0f, 0.99f);
  itkGetConstMacro(TargetReduction, float);
  itkSetMacro(Decimate, bool);
  itkGetConstMacro(Decimate, bool);
  itkBooleanMacro(Decimate);
  itkSetClampMacro(SmoothIterations, unsigned int, 1u, 1000u);
  itkGetConstMacro(SmoothIterations, unsigned int);
  itkSetClampMacro(SmoothPassBand, double, 0.001, 2.0);
  itkGetConstMacro(SmoothPassBand, double);

protected:
  ManualSegmentationToSurfaceFilter();
  ~ManualSegmentationToSurfaceFilter() override = default;

  void GenerateData() override;
  void PrintSelf(std::ostream & os, itk::Indent indent) const override;

private:
  double m_Threshold = 0.5;
  bool m_Smooth = false;
  float m_TargetReduction = 0.05f;
  bool m_Decimate = false;
  unsigned int m_SmoothIterations = 20;
  double m_SmoothPassBand = 0.1;
};

} // namespace orva

#endif
