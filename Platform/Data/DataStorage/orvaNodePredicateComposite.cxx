/*
 * Maintains the predicate list that the And and Or combinations iterate. Nulls are filtered on
 * entry, which lets those classes dereference the entries unchecked.
 */
#include "orvaNodePredicateComposite.h"

#include <algorithm>

namespace orva
{

void NodePredicateComposite::AddPredicate(const NodePredicateBase * predicate)
{
  if (predicate != nullptr)
  {
    m_Predicates.emplace_back(predicate);
    this->Modified();
  }
}

void NodePredicateComposite::AddPredicates(std::initializer_list<const NodePredicateBase *> predicates)
{
  for (const NodePredicateBase * predicate : predicates)
  {
    this->AddPredicate(predicate);
  }
}

void NodePredicateComposite::RemovePredicate(const NodePredicateBase * predicate)
{
  // remove_if only moves the kept entries forward; the tail is erased, and Modified called, only
  // when something matched.
  const auto end = std::remove_if(m_Predicates.begin(), m_Predicates.end(),
                                  [predicate](const NodePredicateBase::ConstPointer & p) { return p == predicate; });
  if (end != m_Predicates.end())
  {
    m_Predicates.erase(end, m_Predicates.end());
    this->Modified();
  }
}

} // namespace orva
