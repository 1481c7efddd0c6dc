#pragma once

#include "orvaDataNode.h"

#include <string>

namespace orva::testing
{

/** A new data node with `name`, as the access rule's tests put into their storages. */
inline orva::DataNode::Pointer NamedNode(const std::string & name)
{
  orva::DataNode::Pointer node = orva::DataNode::New();
  node->SetName(name);
  return node;
}

} // namespace orva::testing
