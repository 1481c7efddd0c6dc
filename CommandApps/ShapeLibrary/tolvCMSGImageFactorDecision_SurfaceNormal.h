#ifndef tolvCMSGImageFactorDecision_SurfaceNormal_h
#define tolvCMSGImageFactorDecision_SurfaceNormal_h

#include "tolvCMSGImageFactorDecision.h"

#include <itkPoint.h>
#include <itkVector.h>

class vtkCellLocator;

namespace tolv
{

class CMSGNode;

/** The image decision that searches the mask along every vertex normal of every node of the graph
 *  and stores, per vertex, the force edge x (boundary target - vertex) in the node's ExtMap.
 *
 *  A vertex whose segment from p + sample n to p + range n crosses its own surface (a fold, a thin
 *  part) gets a zero force, replacing what was stored; any other vertex gets its force only when
 *  its ExtMap holds none yet. */
template <typename TImage>
class ITK_TEMPLATE_EXPORT CMSGImageFactorDecision_SurfaceNormal : public CMSGImageFactorDecision<TImage>
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(CMSGImageFactorDecision_SurfaceNormal);

  using Self = CMSGImageFactorDecision_SurfaceNormal;
  using Superclass = CMSGImageFactorDecision<TImage>;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using PointType = itk::Point<double, 3>;
  using VectorType = itk::Vector<double, 3>;

  itkNewMacro(Self);

  /** For every node of m_CMSG (none when it is null): a cell locator over the node's current
   *  surface, then the force of every vertex. Nodes without points are left alone. */
  void ComputeExtMap() override;

  /** Whether the segment from p + sample n to p + range n crosses a cell of the surface the
   *  locator was built on. A zero normal gives no segment and no crossing. */
  bool IntersectsOwnSurface(vtkCellLocator * locator, const PointType & p, const VectorType & n) const;

  /** The displacement from p to the boundary target along n: the farthest sample within the range
   *  that holds an object value of the node (the forward walk, unless the direction is 1), or,
   *  when the forward walk found none (or did not run) and the direction is not 0, the first such
   *  sample against n. Samples lie at k x sample along n, k = 1, 2, ..., up to the first whose
   *  travelled length is not below the range, and are read at the nearest voxel (halves rounded
   *  up); a walk ends at the image border. (0, 0, 0) when p lies outside the image, nothing was
   *  found, or there is nothing to walk: a range or sample of 0 or below (or not finite), a zero
   *  normal, or no image. */
  VectorType SearchAlongNormal(const PointType & p, const VectorType & n, const CMSGNode & node) const;

protected:
  CMSGImageFactorDecision_SurfaceNormal() = default;
  ~CMSGImageFactorDecision_SurfaceNormal() override = default;
};

extern template class CMSGImageFactorDecision_SurfaceNormal<MaskImageType>;

} // namespace tolv

#endif
