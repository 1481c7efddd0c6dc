#ifndef ShapeFitterLocalFrame_h
#define ShapeFitterLocalFrame_h

#include "ShapeFitterInputs.h"

#include <vtkSmartPointer.h>

#include <array>
#include <string>

class vtkPolyData;

namespace tolv
{
class CMSGNode;
}

namespace shapefitter
{

/** The frame a fit is computed in. Surfaces are kept in single precision: ten kilometres from the
 *  origin a coordinate is rounded to a millimetre, and the deformation's steps, thresholds and
 *  normals lose every digit. An object far from the origin (its mask's centre beyond
 *  FarFromTheOrigin) is fitted with the mask and the template moved by the same offset to lie
 *  about the origin, and every surface is moved back as it is written; near the origin the offset
 *  is zero and nothing moves. */
class LocalFrame
{
public:
  /** Centres within this distance (mm) of the origin keep their coordinates. */
  static constexpr double FarFromTheOrigin = 1e4;

  /** Chooses the offset for the mask and moves the mask's origin by it. */
  explicit LocalFrame(MaskImageType * mask);

  /** Moves the node's vertices (and its stored surface) into the frame. */
  void Enter(tolv::CMSGNode & node) const;

  /** A point of the frame in the mask's own coordinates. */
  std::array<double, 3> ToWorld(const std::array<double, 3> & point) const
  {
    return { point[0] + m_Offset[0], point[1] + m_Offset[1], point[2] + m_Offset[2] };
  }

  /** A copy of `surface` (in the frame) moved back to the mask's own coordinates. */
  vtkSmartPointer<vtkPolyData> ToWorld(vtkPolyData * surface) const;

  /** Saves the node's mesh as the mask's own coordinates have it (tolv::CMSGNode::SaveMesh); the
   *  node is left in the frame. */
  bool SaveMesh(tolv::CMSGNode & node, const std::string & fileName, int typeCode, std::string & message) const;

  bool IsMoved() const { return m_Offset[0] != 0 || m_Offset[1] != 0 || m_Offset[2] != 0; }

private:
  void Move(tolv::CMSGNode & node, double sign) const;

  std::array<double, 3> m_Offset{ { 0, 0, 0 } };
};

} // namespace shapefitter

#endif
