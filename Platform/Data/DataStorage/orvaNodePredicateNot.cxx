/*
 * Inverts one predicate, which must be non-null because CheckNode dereferences it unchecked.
 */
#include "orvaNodePredicateNot.h"

#include "orvaException.h"

namespace orva
{

NodePredicateNot::Pointer NodePredicateNot::New(const NodePredicateBase * predicate)
{
  if (predicate == nullptr)
  {
    orvaThrow("NodePredicateNot needs a predicate");
  }
  Pointer result = new Self(predicate);
  result->UnRegister();
  return result;
}

bool NodePredicateNot::CheckNode(const DataNode * node) const
{
  // A null node fails here too, instead of being inverted to true.
  return node != nullptr && !m_Predicate->CheckNode(node);
}

} // namespace orva
