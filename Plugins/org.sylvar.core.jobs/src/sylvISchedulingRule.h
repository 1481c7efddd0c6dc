#ifndef sylvISchedulingRule_h
#define sylvISchedulingRule_h

#include "sylvObject.h"

namespace sylv
{

/** What a job needs exclusive use of. Two jobs whose rules conflict never run at the same time:
 *  the later one waits (blocked) until the other has ended.
 *
 *  A rule given to a job must contain itself and conflict with itself, and neither contain nor
 *  conflict with any rule it knows nothing of (the job manager checks this with a rule of its
 *  own). The manager asks rules under its lock: answer quickly, and never call the job manager. */
class ISchedulingRule : public virtual Object
{
public:
  sylvObjectMacro(sylv::ISchedulingRule)

    ~ISchedulingRule() override;

  /** Whether this rule includes all that `rule` needs. */
  virtual bool Contains(ISchedulingRule::Pointer rule) const = 0;
  /** Whether a job with this rule must not run beside a job with `rule`. */
  virtual bool IsConflicting(ISchedulingRule::Pointer rule) const = 0;
};

} // namespace sylv

#endif
