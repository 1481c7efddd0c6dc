/*
 * Builds the box that slices are cut through from a set of nodes. One pass over the nodes looks
 * for an image to supply the axes, a second pass gathers the extent of the counted data in those
 * axes, and the result is handed back as one geometry. Both passes use the same test for which
 * nodes count, so the frame cannot come from a node whose data is left out.
 */
#include "orvaReferenceGeometry.h"

#include "orvaImage.h"

#include <cmath>
#include <limits>

namespace orva
{
namespace
{

// A missing property counts as on, so only an explicit false excludes a node. Data that is present
// but empty still passes here; the callers check for that themselves.
bool Counts(const DataNode * node, const char * key, const char * key2)
{
  return node != nullptr && node->GetData() != nullptr && (key == nullptr || node->IsOn(key, nullptr, true)) &&
         (key2 == nullptr || node->IsOn(key2, nullptr, true));
}

// Voxel-edge bounds that hold [low, high], with a little slack for rounding.
double LowerVoxelEdge(double low)
{
  // Voxel centres lie on whole indices and edges on halves: 0.2 gives -0.5. The slack keeps
  // -0.5000000001 at -0.5 instead of dropping a whole voxel to -1.5.
  return std::floor(low + 0.5 + 1e-6) - 0.5;
}

double UpperVoxelEdge(double high)
{
  return std::ceil(high - 0.5 - 1e-6) + 0.5;
}

} // namespace

BaseGeometry::Pointer ComputeReferenceGeometry3D(const DataStorage::SetOfObjects * nodes, const char * boolPropertyKey,
                                                 const char * boolPropertyKey2)
{
  if (nodes == nullptr)
  {
    return nullptr;
  }
  const Image * reference = nullptr;
  for (const DataNode::Pointer & node : *nodes)
  {
    if (Counts(node, boolPropertyKey, boolPropertyKey2))
    {
      reference = dynamic_cast<const Image *>(node->GetData());
      if (reference != nullptr && !reference->IsEmpty() && reference->GetGeometry(0) != nullptr)
      {
        break;
      }
      // Clears a rejected candidate, so that a loop ending without a usable image leaves null.
      reference = nullptr;
    }
  }

  BaseGeometry::Pointer frame = BaseGeometry::New();
  if (reference != nullptr)
  {
    frame->SetFrom(*reference->GetGeometry(0));
  }
  constexpr double huge = std::numeric_limits<double>::max();
  BoundsArray bounds{ { huge, -huge, huge, -huge, huge, -huge } };
  bool any = false;
  for (const DataNode::Pointer & node : *nodes)
  {
    if (!Counts(node, boolPropertyKey, boolPropertyKey2))
    {
      continue;
    }
    const BaseData * data = node->GetData();
    for (unsigned int t = 0; t < data->GetTimeSteps(); ++t)
    {
      const BaseGeometry * geometry = data->IsEmptyTimeStep(t) ? nullptr : data->GetGeometry(t);
      if (geometry == nullptr)
      {
        continue;
      }
      // All eight corners are needed: a box turned against the frame can have its extreme on any
      // of them.
      for (unsigned int corner = 0; corner < 8; ++corner)
      {
        Point3D index;
        frame->WorldToIndex(geometry->GetCornerPointInWorld(corner), index);
        for (unsigned int axis = 0; axis < 3; ++axis)
        {
          bounds[2 * axis] = std::min(bounds[2 * axis], index[axis]);
          bounds[2 * axis + 1] = std::max(bounds[2 * axis + 1], index[axis]);
        }
      }
      any = true;
    }
  }
  if (!any)
  {
    return nullptr;
  }
  if (reference != nullptr)
  {
    for (unsigned int axis = 0; axis < 3; ++axis)
    {
      bounds[2 * axis] = LowerVoxelEdge(bounds[2 * axis]);
      bounds[2 * axis + 1] = UpperVoxelEdge(bounds[2 * axis + 1]);
    }
  }
  frame->SetBounds(bounds);
  return frame;
}

BaseGeometry::Pointer ComputeVisibleReferenceGeometry3D(const DataStorage & storage)
{
  DataStorage::SetOfObjects::ConstPointer all = storage.GetAll();
  return ComputeReferenceGeometry3D(all, "visible", "includeInBoundingBox");
}

} // namespace orva
