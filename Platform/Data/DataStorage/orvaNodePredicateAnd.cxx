/*
 * Builds a conjunction from two or three predicates and evaluates it in insertion order, stopping
 * at the first one that fails.
 */
#include "orvaNodePredicateAnd.h"

namespace orva
{

NodePredicateAnd::Pointer NodePredicateAnd::New(const NodePredicateBase * first, const NodePredicateBase * second,
                                                const NodePredicateBase * third)
{
  Pointer result = New();
  result->AddPredicates({ first, second, third });
  return result;
}

bool NodePredicateAnd::CheckNode(const DataNode * node) const
{
  // Without the empty check, the loop below would accept every node.
  if (node == nullptr || m_Predicates.empty())
  {
    return false;
  }
  for (const auto & predicate : m_Predicates)
  {
    if (!predicate->CheckNode(node))
    {
      return false;
    }
  }
  return true;
}

} // namespace orva
