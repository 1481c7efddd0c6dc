/*
 * Builds the convenience queries, the bounding boxes and the change notification on the virtual
 * calls that a concrete storage supplies. Each query asks GetAll or GetDerivations for a container
 * and walks it in order, so the first match is the first in that container. This code takes no
 * lock itself. The bounding box overloads lead to the one that takes a set of nodes, which does
 * the merging.
 */
#include "orvaDataStorage.h"


#include <algorithm>
#include <limits>

namespace orva
{

void DataStorage::Add(DataNode * node, DataNode * parent)
{
  SetOfObjects::Pointer parents = SetOfObjects::New();
  if (parent != nullptr)
  {
    // Only a real parent is put in; a null one leaves the container empty, which makes the node
    // top-level.
    parents->push_back(parent);
  }
  this->Add(node, parents);
}

void DataStorage::Remove(const SetOfObjects * nodes)
{
  if (nodes == nullptr)
  {
    return;
  }
  for (const auto & node : *nodes)
  {
    // Each node goes through the single-node overload, so nodes not in the storage are skipped
    // there and the rest are still removed.
    this->Remove(node);
  }
}

DataStorage::SetOfObjects::Pointer DataStorage::FilterNodes(const SetOfObjects * nodes, const NodePredicateBase * condition)
{
  SetOfObjects::Pointer result = SetOfObjects::New();
  for (const auto & node : *nodes)
  {
    // The condition receives each entry as it is, null entries included; only the container itself
    // must not be null.
    if (condition == nullptr || condition->CheckNode(node))
    {
      result->push_back(node);
    }
  }
  return result;
}

DataStorage::SetOfObjects::ConstPointer DataStorage::GetSubset(const NodePredicateBase * condition) const
{
  SetOfObjects::ConstPointer all = this->GetAll();
  return FilterNodes(all, condition).GetPointer();
}

DataNode * DataStorage::GetNode(const NodePredicateBase * condition) const
{
  SetOfObjects::ConstPointer all = this->GetAll();
  for (const auto & node : *all)
  {
    if (condition == nullptr || condition->CheckNode(node))
    {
      // A raw pointer without a reference of its own: the container is released on return. A
      // caller that keeps the node should hold it in a smart pointer.
      return node;
    }
  }
  return nullptr;
}

namespace
{
// A node for which GetName fails does not match, whatever name is asked for.
bool HasName(const DataNode * node, const std::string & name)
{
  std::string nodeName;
  return node != nullptr && node->GetName(nodeName) && nodeName == name;
}
} // namespace

DataNode * DataStorage::GetNamedNode(const std::string & name) const
{
  SetOfObjects::ConstPointer all = this->GetAll();
  for (const auto & node : *all)
  {
    if (HasName(node, name))
    {
      return node;
    }
  }
  return nullptr;
}

DataNode * DataStorage::GetNamedNode(const char * name) const
{
  // Null has to be caught here, because building a std::string from a null pointer is undefined.
  return name == nullptr ? nullptr : this->GetNamedNode(std::string(name));
}

DataNode * DataStorage::GetNamedDerivedNode(const std::string & name, const DataNode * source,
                                            bool onlyDirectDerivations) const
{
  SetOfObjects::ConstPointer derivations = this->GetDerivations(source, nullptr, onlyDirectDerivations);
  for (const auto & node : *derivations)
  {
    if (HasName(node, name))
    {
      return node;
    }
  }
  return nullptr;
}

BaseGeometry::Pointer DataStorage::ComputeBoundingGeometry3D(const SetOfObjects * input, const char * boolPropertyKey,
                                                             const BaseRenderer * renderer,
                                                             const char * boolPropertyKey2) const
{
  if (input == nullptr)
  {
    return nullptr;
  }
  // Starts inside out so that the first box replaces every limit: for 2 to 5, min(max, 2) gives 2
  // and max(lowest, 5) gives 5. It has to be lowest(), since min() of a double is the smallest
  // positive value and would spoil boxes on the negative side.
  BoundsArray box{ { std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest() } };
  bool any = false;
  for (const auto & node : *input)
  {
    if (!node || node->GetData() == nullptr)
    {
      continue;
    }
    // The third argument is the answer for a missing property, so only a property that is set to
    // false leaves the node out.
    if ((boolPropertyKey != nullptr && !node->IsOn(boolPropertyKey, renderer, true)) ||
        (boolPropertyKey2 != nullptr && !node->IsOn(boolPropertyKey2, renderer, true)))
    {
      continue;
    }
    const BaseData * data = node->GetData();
    for (unsigned int t = 0; t < data->GetTimeSteps(); ++t)
    {
      // An empty step can still have a geometry with a zero box, as point sets and surfaces do;
      // merging it would stretch the result to the origin.
      if (data->IsEmptyTimeStep(t) || data->GetGeometry(t) == nullptr)
      {
        continue;
      }
      const BoundsArray bounds = data->GetGeometry(t)->GetBoundingBoxInWorld();
      for (unsigned int a = 0; a < 3; ++a)
      {
        box[2 * a] = std::min(box[2 * a], bounds[2 * a]);
        box[2 * a + 1] = std::max(box[2 * a + 1], bounds[2 * a + 1]);
      }
      any = true;
    }
  }
  // Without a contribution the box is still inside out and must not be handed on.
  if (!any)
  {
    return nullptr;
  }
  BaseGeometry::Pointer geometry = BaseGeometry::New();
  geometry->SetBounds(box);
  return geometry;
}

BaseGeometry::Pointer DataStorage::ComputeBoundingGeometry3D(const char * boolPropertyKey, const BaseRenderer * renderer,
                                                             const char * boolPropertyKey2) const
{
  SetOfObjects::ConstPointer all = this->GetAll();
  return this->ComputeBoundingGeometry3D(all, boolPropertyKey, renderer, boolPropertyKey2);
}

BaseGeometry::Pointer DataStorage::ComputeVisibleBoundingGeometry3D(const BaseRenderer * renderer) const
{
  return this->ComputeBoundingGeometry3D("visible", renderer, "includeInBoundingBox");
}

// Has the signature of an ITK member command for const callers, so it can be attached as an
// observer of nodes. A caller that is not a DataNode is ignored.
void DataStorage::OnNodeModified(const itk::Object * caller, const itk::EventObject &)
{
  if (const auto * node = dynamic_cast<const DataNode *>(caller))
  {
    this->ChangedNodeEvent.Send(node);
  }
}

} // namespace orva
