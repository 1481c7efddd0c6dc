/*
 * Accepts a node as soon as one predicate, tried in insertion order, accepts it.
 */
#include "orvaNodePredicateOr.h"

namespace orva
{

NodePredicateOr::Pointer NodePredicateOr::New(const NodePredicateBase * first, const NodePredicateBase * second,
                                              const NodePredicateBase * third)
{
  Pointer result = New();
  // An omitted third argument arrives as null and AddPredicates drops it.
  result->AddPredicates({ first, second, third });
  return result;
}

bool NodePredicateOr::CheckNode(const DataNode * node) const
{
  if (node == nullptr)
  {
    return false;
  }
  for (const auto & predicate : m_Predicates)
  {
    if (predicate->CheckNode(node))
    {
      return true;
    }
  }
  // An empty list also ends here.
  return false;
}

} // namespace orva
