/*
 * Shifts a fit that lies far from the origin to coordinates near it, and back for output. The
 * constructor picks the offset from the mask's centre and moves the mask at once; Enter must then
 * bring the template node along before the two are used together. ToWorld and SaveMesh add the
 * offset again for results. With a zero offset the moves are skipped.
 */
#include "ShapeFitterLocalFrame.h"

#include "tolvCMSGNode.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>
#include <vector>

namespace shapefitter
{

LocalFrame::LocalFrame(MaskImageType * mask)
{
  const auto size = mask->GetLargestPossibleRegion().GetSize();
  const auto start = mask->GetLargestPossibleRegion().GetIndex();
  itk::ContinuousIndex<double, 3> middle;
  for (unsigned d = 0; d < 3; ++d)
  {
    // Voxel centres sit at whole indices, so the middle of 5 voxels starting at 0 is 2, and that
    // of 4 voxels is 1.5.
    middle[d] = static_cast<double>(start[d]) + 0.5 * static_cast<double>(size[d] - 1);
  }
  MaskImageType::PointType centre;
  mask->TransformContinuousIndexToPhysicalPoint(middle, centre);
  if (std::hypot(centre[0], centre[1], centre[2]) <= FarFromTheOrigin)
  {
    return;
  }
  // Whole millimetres: the offset itself is then exact in the surfaces' single precision.
  MaskImageType::PointType origin = mask->GetOrigin();
  for (unsigned d = 0; d < 3; ++d)
  {
    m_Offset[d] = std::round(centre[d]);
    // Shifting the origin moves every voxel alike; spacing, direction and pixel data stay. A
    // centre at 20000.4 gets the offset 20000 and ends at 0.4.
    origin[d] -= m_Offset[d];
  }
  mask->SetOrigin(origin);
}

void LocalFrame::Move(tolv::CMSGNode & node, double sign) const
{
  using Coordinate = tolv::CMSGNode::PointType::ValueType;
  const unsigned long n = node.GetNumberOfPoints();
  for (unsigned long i = 0; i < n; ++i)
  {
    tolv::CMSGNode::PointType p;
    node.GetPoint(i, p);
    for (unsigned d = 0; d < 3; ++d)
    {
      // The sum is made in double and rounded once, to the node's own coordinate type.
      p[d] = static_cast<Coordinate>(static_cast<double>(p[d]) + sign * m_Offset[d]);
    }
    node.SetPoint(i, p);
  }
}

// Call this once per node: the node does not record that it was moved, so a second call would
// shift it again.
void LocalFrame::Enter(tolv::CMSGNode & node) const
{
  if (IsMoved())
  {
    Move(node, -1.0);
  }
}

vtkSmartPointer<vtkPolyData> LocalFrame::ToWorld(vtkPolyData * surface) const
{
  if (!IsMoved())
  {
    // Here the caller gets the same object, not a copy, so changing the result would change
    // `surface`.
    return surface;
  }
  auto points = vtkSmartPointer<vtkPoints>::New();
  // Double precision keeps the digits that single precision would round away at far coordinates.
  points->SetDataTypeToDouble();
  points->SetNumberOfPoints(surface->GetNumberOfPoints());
  for (vtkIdType i = 0; i < surface->GetNumberOfPoints(); ++i)
  {
    double p[3];
    surface->GetPoint(i, p);
    points->SetPoint(i, p[0] + m_Offset[0], p[1] + m_Offset[1], p[2] + m_Offset[2]);
  }
  auto moved = vtkSmartPointer<vtkPolyData>::New();
  // Cells and attributes are shared with `surface`; SetPoints replaces the points of the copy
  // alone.
  moved->ShallowCopy(surface);
  moved->SetPoints(points);
  return moved;
}

bool LocalFrame::SaveMesh(tolv::CMSGNode & node, const std::string & fileName, int typeCode, std::string & message) const
{
  if (!IsMoved())
  {
    return node.SaveMesh(fileName, typeCode, &message);
  }
  // The positions in the frame, to come back to exactly: moving there and back would round them
  // to the coarse steps of the far coordinates.
  const unsigned long n = node.GetNumberOfPoints();
  std::vector<tolv::CMSGNode::PointType> local(n);
  for (unsigned long i = 0; i < n; ++i)
  {
    node.GetPoint(i, local[i]);
  }
  Move(node, 1.0);
  const bool saved = node.SaveMesh(fileName, typeCode, &message);
  // The positions are put back whether or not the save succeeded, so a failed write also leaves
  // the node in the frame.
  for (unsigned long i = 0; i < n; ++i)
  {
    node.SetPoint(i, local[i]);
  }
  return saved;
}

} // namespace shapefitter
