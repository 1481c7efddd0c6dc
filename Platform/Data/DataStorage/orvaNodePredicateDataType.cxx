/*
 * Matches nodes by the exact class name their data reports.
 */
#include "orvaNodePredicateDataType.h"

#include "orvaDataNode.h"

namespace orva
{

NodePredicateDataType::Pointer NodePredicateDataType::New(const std::string & dataTypeName)
{
  Pointer predicate = new Self(dataTypeName);
  // Drops the reference from new, leaving the smart pointer as sole owner.
  predicate->UnRegister();
  return predicate;
}

bool NodePredicateDataType::CheckNode(const DataNode * node) const
{
  return node != nullptr && node->GetData() != nullptr && m_ValidDataType == node->GetData()->GetNameOfClass();
}

} // namespace orva
