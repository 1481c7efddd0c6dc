#ifndef sylvNullRule_h
#define sylvNullRule_h

#include "sylvISchedulingRule.h"

namespace sylv
{

/** A rule that contains and conflicts only with itself: the job manager checks the rules clients
 *  give against it (a rule must know nothing of a rule it has never seen). */
class NullRule : public ISchedulingRule
{
public:
  sylvObjectMacro(sylv::NullRule)

    bool Contains(ISchedulingRule::Pointer rule) const override;
  bool IsConflicting(ISchedulingRule::Pointer rule) const override;
};

} // namespace sylv

#endif
