#ifndef tolvCMSGImageFactorDecision_SurfaceNormal_hxx
#define tolvCMSGImageFactorDecision_SurfaceNormal_hxx

#include "tolvCMSGImageFactorDecision_SurfaceNormal.h"

#include "tolvCMSG.h"
#include "tolvCMSGNode.h"

#include <vtkCellLocator.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <cmath>

namespace tolv
{

template <typename TImage>
void CMSGImageFactorDecision_SurfaceNormal<TImage>::ComputeExtMap()
{
  if (!this->m_CMSG)
  {
    return;
  }
  for (CMSGNode * node : this->m_CMSG->GetNodes())
  {
    if (!node || node->GetNumberOfPoints() == 0)
    {
      continue;
    }
    const auto mesh = node->GetMesh();
    const auto normalMap = node->GetNormalMap();
    const auto extMap = node->GetExtMap();

    // One locator over the surface as it stands before this call serves all its vertices.
    vtkSmartPointer<vtkPolyData> surface;
    node->GetPolyData(surface, true);
    auto locator = vtkSmartPointer<vtkCellLocator>::New();
    locator->SetDataSet(surface);
    locator->CacheCellBoundsOn();
    locator->AutomaticOn();
    locator->BuildLocator();

    auto & forces = extMap->CastToSTLContainer();
    const auto & normals = normalMap->CastToSTLConstContainer();
    auto normal = normals.begin();
    unsigned long j = 0;
    for (auto point = mesh->GetPoints()->Begin(); point != mesh->GetPoints()->End(); ++point, ++j)
    {
      const PointType p(point.Value());
      while (normal != normals.end() && normal->first < j)
      {
        ++normal;
      }
      const VectorType n = normal != normals.end() && normal->first == j ? normal->second.normal : VectorType(0.0);
      if (IntersectsOwnSurface(locator, p, n))
      {
        forces[j] = CMSGNode::ExtMapElement();
        continue;
      }
      CMSGNode::ExtMapElement element;
      element.force = SearchAlongNormal(p, n, *node) * this->GetEdge();
      forces.emplace_hint(forces.end(), j, element); // an element already there stays
    }
    extMap->Modified();
  }
}

template <typename TImage>
bool CMSGImageFactorDecision_SurfaceNormal<TImage>::IntersectsOwnSurface(vtkCellLocator * locator, const PointType & p,
                                                                         const VectorType & n) const
{
  if (!locator || n.GetSquaredNorm() == 0.0)
  {
    return false;
  }
  double a[3];
  double b[3];
  for (unsigned int k = 0; k < 3; ++k)
  {
    a[k] = p[k] + this->GetSample() * n[k];
    b[k] = p[k] + this->GetRange() * n[k];
  }
  double t = 0.0;
  double x[3];
  double parametric[3];
  int subId = 0;
  return locator->IntersectWithLine(a, b, 0.0001, t, x, parametric, subId) != 0;
}

template <typename TImage>
auto CMSGImageFactorDecision_SurfaceNormal<TImage>::SearchAlongNormal(const PointType & p, const VectorType & n,
                                                                      const CMSGNode & node) const -> VectorType
{
  const VectorType none(0.0);
  const TImage * image = this->GetImage();
  const double sample = this->GetSample();
  const double range = this->GetRange();
  if (!image)
  {
    return none;
  }
  const auto & region = image->GetBufferedRegion();
  if (!region.IsInside(image->TransformPhysicalPointToIndex(p)))
  {
    return none;
  }
  // Nothing to walk: without this a step of 0 (or a zero normal) would never leave p.
  if (!(sample > 0.0) || !std::isfinite(sample) || !(range > 0.0) || !std::isfinite(range) || n.GetSquaredNorm() == 0.0)
  {
    return none;
  }
  const auto * buffer = image->GetBufferPointer();
  // The running travelled length reaches the range after about range / sample samples; the bound
  // only guards against a sum that stops growing.
  const double maximumSamples = std::ceil(range / sample) + 2.0;

  PointType target = p;
  // Walks from p by `step`; marks every sample holding an object value as the target, the first
  // one only when `firstOnly`. Returns whether any did.
  const auto walk = [&](const VectorType & step, bool firstOnly) {
    bool found = false;
    PointType q = p;
    double travelled = 0.0;
    for (double taken = 0.0; taken < maximumSamples; ++taken)
    {
      const PointType next = q + step;
      if (next == q)
      {
        break; // a step too small to move q any further
      }
      q = next;
      travelled += sample;
      const auto index = image->TransformPhysicalPointToIndex(q);
      if (!region.IsInside(index))
      {
        break;
      }
      if (node.IsObjectValue(static_cast<double>(buffer[image->ComputeOffset(index)])))
      {
        target = q;
        found = true;
        if (firstOnly)
        {
          break;
        }
      }
      if (!(travelled < range))
      {
        break;
      }
    }
    return found;
  };

  const VectorType step = n * sample;
  bool found = false;
  if (this->GetDirection() != 1)
  {
    found = walk(step, false);
  }
  if (this->GetDirection() != 0 && !found)
  {
    walk(-step, true);
  }
  return target - p;
}

} // namespace tolv

#endif
