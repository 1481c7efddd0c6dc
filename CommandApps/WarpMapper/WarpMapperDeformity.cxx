/*
 * Projects the offset between corresponding vertices of two surfaces onto the reference's vertex
 * normals, giving one signed distance per reference vertex.
 */
#include "WarpMapperDeformity.h"

#include "tolvCMSGNode.h"

namespace warpmapper
{

std::vector<double> MeasureDeformity(const tolv::CMSGNode & reference, const tolv::CMSGNode & model)
{
  const unsigned long n = reference.GetNumberOfPoints();
  std::vector<double> deformity(n, 0.0);
  // A count mismatch yields n zeros, not an error, so callers have to compare the counts
  // themselves.
  if (n == 0 || model.GetNumberOfPoints() != n)
  {
    return deformity;
  }
  const auto & referencePoints = reference.GetMesh()->GetPoints()->CastToSTLContainer();
  const auto & modelPoints = model.GetMesh()->GetPoints()->CastToSTLContainer();
  const auto normals = reference.GetNormalMap();
  // Vertices without an entry in the normal map keep their 0.0.
  for (auto it = normals->Begin(); it != normals->End(); ++it)
  {
    const unsigned long i = it.Index();
    if (i >= n)
    {
      continue;
    }
    const auto & normal = it.Value().normal;
    const auto & p = referencePoints[i];
    const auto & q = modelPoints[i];
    double d = 0.0;
    for (unsigned int k = 0; k < 3; ++k)
    {
      d += normal[k] * (static_cast<double>(q[k]) - static_cast<double>(p[k]));
    }
    deformity[i] = d;
  }
  return deformity;
}

} // namespace warpmapper
