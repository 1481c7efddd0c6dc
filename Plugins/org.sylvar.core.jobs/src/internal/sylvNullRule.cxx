/*
 * Compares addresses, so even a second NullRule is neither contained nor in conflict.
 */
#include "sylvNullRule.h"

namespace sylv
{

bool NullRule::Contains(ISchedulingRule::Pointer rule) const
{
  return rule.GetPointer() == this;
}

bool NullRule::IsConflicting(ISchedulingRule::Pointer rule) const
{
  return rule.GetPointer() == this;
}

} // namespace sylv
