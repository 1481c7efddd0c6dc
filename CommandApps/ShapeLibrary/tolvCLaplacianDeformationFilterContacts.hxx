/*
 * Finds where neighbouring surfaces come close and turns each find into a force on the vertex. For
 * every active edge the vertices of the first surface are paired with their nearest vertices on
 * the second; rays along the normals of both partners then look for the other surface, and the
 * label image can veto a contact that lies in front. The resulting vectors wait in the nodes'
 * CloseExtMaps until ComputeContactForces combines them with the image forces. The search
 * therefore needs current normals, and the force step needs the image forces in place.
 */
#ifndef tolvCLaplacianDeformationFilterContacts_hxx
#define tolvCLaplacianDeformationFilterContacts_hxx

// Contacts between the surfaces of the graph: the closest-point map along vertex normals, the ray
// tests it uses and the contact forces.
#include "tolvCLaplacianDeformationFilter.h"

#include "tolvCMSG.h"
#include "tolvCMSGEdge.h"
#include "tolvParallelFor.h"
#include "tolvUnitVector.h"

#include <itkContinuousIndex.h>
#include <itkCrossHelper.h>

#include <cmath>
#include <iostream>

namespace tolv
{
namespace contact
{

/** The points and unit normals of a node, in double precision. */
struct Surface
{
  std::vector<itk::Point<double, 3>> points;
  std::vector<itk::Vector<double, 3>> normals;
};

// Copies the data so that the searches can index it by vertex without going through the node. A
// vertex without an entry in the normal map keeps a zero normal; a ray along it meets no triangle,
// so the vertex gets no contact of its own.
inline Surface SurfaceOf(const CMSGNode & node)
{
  Surface surface;
  const unsigned long n = node.GetNumberOfPoints();
  surface.points.reserve(n);
  surface.normals.assign(n, itk::Vector<double, 3>(0.0));
  if (n == 0)
  {
    return surface;
  }
  for (const auto & point : node.GetMesh()->GetPoints()->CastToSTLConstContainer())
  {
    surface.points.emplace_back(point);
  }
  for (const auto & entry : node.GetNormalMap()->CastToSTLConstContainer())
  {
    if (entry.first < n)
    {
      surface.normals[entry.first] = entry.second.normal;
    }
  }
  return surface;
}

/** The nearest vertex of another surface within a distance, and whether it lies behind. */
struct Nearest
{
  // Stays -1 when no vertex lies within the close distance, which makes the contact loop skip the
  // entry.
  long vertex = -1;
  bool behind = false;
};

} // namespace contact

// Triangles are hit from either side, since the sign of det is not tested. From (0.25, 0.25, 0)
// along (0, 0, 1) towards the triangle (0, 0, 2), (1, 0, 2), (0, 1, 2): det = -1, u = v = 0.25 and
// distance = 2, so the hit is (0.25, 0.25, 2).
template <typename TInputMesh, typename TOutputMesh, typename TImage>
bool CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::IntersectRayTriangle(
  const RealPointType & origin, const RealVectorType & direction, const RealPointType & v0, const RealPointType & v1,
  const RealPointType & v2, RealPointType & hit) const
{
  hit.Fill(0.0);
  const RealVectorType e1 = v1 - v0;
  const RealVectorType e2 = v2 - v0;
  const RealVectorType p = itk::CrossProduct(direction, e2);
  const double det = e1 * p;
  // A det near 0 means a ray parallel to the triangle's plane or a triangle without area; dividing
  // by it would give meaningless coordinates.
  if (det > -0.00001 && det < 0.00001)
  {
    return false;
  }
  const RealVectorType t = origin - v0;
  const double u = (t * p) / det;
  if (u < 0.0 || u > 1.0)
  {
    return false;
  }
  const RealVectorType q = itk::CrossProduct(t, e1);
  const double v = (direction * q) / det;
  if (v < 0.0 || u + v > 1.0)
  {
    return false;
  }
  const double distance = (e2 * q) / det;
  // Drops triangles behind the origin and those the origin already lies on. The negated test also
  // drops a distance that is not a number.
  if (!(distance > 0.00001))
  {
    return false;
  }
  hit = origin + direction * distance;
  return true;
}

// The walk crosses voxels of its own object until it meets the other one, so any third value
// between the two surfaces, such as background, rules the contact out.
template <typename TInputMesh, typename TOutputMesh, typename TImage>
bool CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::CheckLabelAlongRay(const RealPointType & start,
                                                                                      const RealVectorType & direction,
                                                                                      const CMSGNode & own,
                                                                                      const CMSGNode & other) const
{
  const ImageType * image = m_Image.GetPointer();
  const RealVectorType step = direction * m_LabelStep;
  const double stepLength = step.GetNorm();
  if (!image || !(stepLength > 0.0) || !std::isfinite(stepLength))
  {
    return false;
  }
  const auto & region = image->GetBufferedRegion();
  // The sphere around the image's physical extent: a walk that has gone farther from its start
  // than the start's distance to the centre plus the radius cannot come back into the image.
  RealPointType centre;
  centre.Fill(0.0);
  std::vector<RealPointType> corners;
  for (unsigned int corner = 0; corner < 8; ++corner)
  {
    itk::ContinuousIndex<double, 3> index;
    for (unsigned int d = 0; d < 3; ++d)
    {
      const bool upper = (corner >> d) & 1u;
      // Voxel centres lie at whole indices, so the image reaches half a voxel further on each
      // side: index 0 and size 10 span -0.5 to 9.5. Each bit of corner picks the lower or upper
      // end of one axis.
      index[d] = static_cast<double>(region.GetIndex(d)) - 0.5 + (upper ? static_cast<double>(region.GetSize(d)) : 0.0);
    }
    RealPointType point;
    image->TransformContinuousIndexToPhysicalPoint(index, point);
    corners.push_back(point);
    for (unsigned int d = 0; d < 3; ++d)
    {
      centre[d] += point[d] / 8.0;
    }
  }
  double radius = 0.0;
  for (const auto & corner : corners)
  {
    radius = std::max(radius, corner.EuclideanDistanceTo(centre));
  }
  const double reach = start.EuclideanDistanceTo(centre) + radius;
  // With the start 10 from the centre, a radius of 5 and a step length of 0.3, this gives 15 / 0.3
  // + 1 = 51 steps. An infinite count, as from a start that is not finite, would never end the
  // loop and is refused below.
  const double steps = std::ceil(reach / stepLength) + 1.0;
  if (!std::isfinite(steps))
  {
    return false;
  }

  RealPointType position = start;
  for (double taken = 0.0; taken < steps; ++taken)
  {
    // Advances before sampling, so the voxel at the start itself is never read.
    position += step;
    const auto index = image->TransformPhysicalPointToIndex(position);
    if (!region.IsInside(index))
    {
      continue;
    }
    const double value = static_cast<double>(image->GetPixel(index));
    // Tested before the surface's own values, so a value that belongs to both objects counts as
    // reaching the other.
    if (other.IsObjectValue(value))
    {
      return true;
    }
    if (!own.IsObjectValue(value))
    {
      return false;
    }
  }
  return false;
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::ComputeClosePointMap2()
{
  std::cout << "ComputeClosePointMap2" << std::endl;
  const std::vector<CMSGNode *> nodes = GetGraphNodes();
  for (CMSGNode * node : nodes)
  {
    node->ClearCloseExtMap();
  }
  HoldNodeMaps();
  for (CMSGEdge * edge : m_CMSG->GetEdges())
  {
    if (!edge || !edge->IsActive() || !edge->GetFirstNode() || !edge->GetSecondNode())
    {
      continue;
    }
    CMSGNode & a = *edge->GetFirstNode();
    CMSGNode & b = *edge->GetSecondNode();
    if (a.GetNumberOfPoints() == 0 || b.GetNumberOfPoints() == 0)
    {
      continue;
    }
    const contact::Surface surfaceA = contact::SurfaceOf(a);
    const contact::Surface surfaceB = contact::SurfaceOf(b);

    // The nearest vertex of B for every vertex of A: independent searches, done side by side.
    std::vector<contact::Nearest> nearest(surfaceA.points.size());
    // Each range writes only its own entries of nearest and reads shared data that stays
    // unchanged, so no locking is needed. Every vertex of A is compared with every vertex of B.
    ParallelFor(
      nearest.size(),
      [&](std::size_t begin, std::size_t end) {
        for (std::size_t n = begin; n < end; ++n)
        {
          const RealPointType & p = surfaceA.points[n];
          double best = 1000000.0;
          for (std::size_t i = 0; i < surfaceB.points.size(); ++i)
          {
            const RealVectorType v = surfaceB.points[i] - p;
            const double length = v.GetNorm();
            if (length < m_CloseDistance && length < best)
            {
              best = length;
              nearest[n].vertex = static_cast<long>(i);
              // The sign of the dot product tells the side: a partner at (0, 0, -0.5) from a
              // vertex with normal (0, 0, 1) gives a negative value and lies behind.
              nearest[n].behind = UnitVector(v) * surfaceA.normals[n] < 0.0;
            }
          }
        }
      },
      256);

    auto & closeA = a.GetCloseExtMap()->CastToSTLContainer();
    auto & closeB = b.GetCloseExtMap()->CastToSTLContainer();
    const auto meshA = a.GetMesh();
    const auto meshB = b.GetMesh();
    // The first triangle around `vertex` of `mesh` that the ray meets within the close distance.
    const auto firstHit = [this](const MeshType * mesh, const contact::Surface & surface, unsigned long vertex,
                                 const RealPointType & origin, const RealVectorType & direction,
                                 RealVectorType & contactVector) {
      const auto * links = mesh->GetCellLinks();
      if (!links || vertex >= links->Size())
      {
        return false;
      }
      // Only the triangles around the paired vertex are tried, and the first acceptable hit in
      // link order is taken, which need not be the closest. A hit that is too far away does not
      // end the search.
      for (const auto cellId : links->ElementAt(vertex))
      {
        typename MeshType::CellAutoPointer cell;
        if (!mesh->GetCell(cellId, cell) || cell->GetNumberOfPoints() < 3)
        {
          continue;
        }
        const auto * ids = cell->PointIdsBegin();
        if (ids[0] >= surface.points.size() || ids[1] >= surface.points.size() || ids[2] >= surface.points.size())
        {
          continue;
        }
        RealPointType x;
        if (IntersectRayTriangle(origin, direction, surface.points[ids[0]], surface.points[ids[1]], surface.points[ids[2]],
                                 x) &&
            (x - origin).GetNorm() < m_CloseDistance)
        {
          contactVector = x - origin;
          return true;
        }
      }
      return false;
    };

    for (std::size_t n = 0; n < nearest.size(); ++n)
    {
      if (nearest[n].vertex < 0)
      {
        continue;
      }
      const unsigned long m = static_cast<unsigned long>(nearest[n].vertex);
      const bool behind = nearest[n].behind;
      const RealPointType & p = surfaceA.points[n];
      const RealPointType & q = surfaceB.points[m];
      // When the partner lies behind, the surfaces overlap there, so both rays are turned to run
      // against the normals. The side is judged from A's normal for both vertices.
      const RealVectorType directionA = behind ? -surfaceA.normals[n] : surfaceA.normals[n];
      const RealVectorType directionB = behind ? -surfaceB.normals[m] : surfaceB.normals[m];
      RealVectorType contactVector;
      // The first contact found for a vertex is kept, so earlier edges take precedence over later
      // ones. The costly label walk comes last and is left out for a partner behind. The entry is
      // created only on success, so the map holds no empty contacts.
      if (closeA.find(n) == closeA.end() && firstHit(meshB, surfaceB, m, p, directionA, contactVector) &&
          (behind || CheckLabelAlongRay(p, directionA, a, b)))
      {
        closeA[n].vector = contactVector;
      }
      // Several vertices of A can share the partner m. If the ray from m misses the triangles
      // around one of them, a later one gets another try.
      if (closeB.find(m) == closeB.end() && firstHit(meshA, surfaceA, n, q, directionB, contactVector) &&
          (behind || CheckLabelAlongRay(q, directionB, b, a)))
      {
        closeB[m].vector = contactVector;
      }
    }
    // Writing through the STL container bypasses ITK's modification time, so it is updated by
    // hand.
    a.GetCloseExtMap()->Modified();
    b.GetCloseExtMap()->Modified();
  }
}

template <typename TInputMesh, typename TOutputMesh, typename TImage>
void CLaplacianDeformationFilter<TInputMesh, TOutputMesh, TImage>::ComputeContactForces()
{
  const std::vector<CMSGNode *> nodes = GetGraphNodes();
  for (std::size_t k = 0; k < nodes.size(); ++k)
  {
    CMSGNode & node = *nodes[k];
    const double gamma = node.GetGamma();
    // A surface with gamma 0 takes no contact force and keeps its image forces as they stand.
    if (gamma == 0.0)
    {
      continue;
    }
    const unsigned long n = node.GetNumberOfPoints();
    auto & forces = node.GetExtMap()->CastToSTLContainer();
    const auto & contacts = node.GetCloseExtMap()->CastToSTLConstContainer();
    const auto & normals = node.GetNormalMap()->CastToSTLConstContainer();
    const double offset = node.GetDoubleValue();
    const bool converged = IsNodeConverged(k);
    for (unsigned long i = 0; i < n; ++i)
    {
      if (converged)
      {
        // A converged surface follows its contacts alone. Erasing comes before the lookup below,
        // so the contact force is entered fresh and not added to the image force.
        forces.erase(i);
      }
      const auto contact = contacts.find(i);
      if (contact == contacts.end())
      {
        continue;
      }
      const RealVectorType c = contact->second.vector;
      const RealVectorType u = UnitVector(c);
      const auto normal = normals.find(i);
      const double s = normal != normals.end() ? normal->second.normal * u : 0.0;
      // Aims at a point short of the other surface by the offset, measured along the normal. With
      // offset 0.1, gamma 0.5 and a normal along +z, a contact 0.5 ahead gives (0.5 - 0.1) * 0.5 =
      // 0.2 forwards, and one 0.5 behind gives (0.5 + 0.1) * 0.5 = 0.3 backwards. A contact ahead
      // that is closer than a positive offset pushes the vertex back.
      RealVectorType f = s < 0.0 ? c + u * offset : c - u * offset;
      f *= gamma;
      const auto force = forces.find(i);
      if (force == forces.end())
      {
        CMSGNode::ExtMapElement element;
        element.force = f;
        forces.emplace(i, element);
      }
      else if (s < 0.0)
      {
        // Where the surfaces overlap the contact replaces the image force, which could otherwise
        // hold the vertex inside the other surface; a contact ahead is added to it. A vertex
        // without a normal has s = 0 and is treated as ahead.
        force->second.force = f;
      }
      else
      {
        force->second.force += f;
      }
    }
    node.GetExtMap()->Modified();
  }
}

} // namespace tolv

#endif
