/*
 * Matches nodes by a property, either by its mere presence or by equality with a given value.
 */
#include "orvaNodePredicateProperty.h"

#include "orvaDataNode.h"

namespace orva
{

NodePredicateProperty::Pointer NodePredicateProperty::New(const std::string & key, BaseProperty * value,
                                                          const BaseRenderer * renderer)
{
  Pointer predicate = new Self(key, value, renderer);
  predicate->UnRegister();
  return predicate;
}

bool NodePredicateProperty::CheckNode(const DataNode * node) const
{
  if (node == nullptr)
  {
    return false;
  }
  const BaseProperty * property = node->GetProperty(m_Key, m_Renderer);
  if (property == nullptr)
  {
    return false;
  }
  // With no value, presence suffices; both sides are dereferenced so that contents are compared,
  // not pointers.
  return !m_Value || *property == *m_Value;
}

} // namespace orva
