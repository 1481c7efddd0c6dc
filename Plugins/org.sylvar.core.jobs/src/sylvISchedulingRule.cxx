/*
 * Anchors the destructor of scheduling rules in this library's code.
 */
#include "sylvISchedulingRule.h"

namespace sylv
{

ISchedulingRule::~ISchedulingRule() = default;

} // namespace sylv
