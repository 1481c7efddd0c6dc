#ifndef sylvIJobChangeEvent_h
#define sylvIJobChangeEvent_h

#include "sylvIStatus.h"

#include <Poco/Types.h>

namespace sylv
{

class Job;

/** What a job change listener is told: the job, and for some events a delay or a result. */
class IJobChangeEvent : public virtual Object
{
public:
  sylvObjectMacro(sylv::IJobChangeEvent)

    /** The delay given to the scheduling (in units of 100 microseconds); -1 for other events. */
    virtual Poco::Int64 GetDelay() const = 0;
  virtual SmartPointer<Job> GetJob() const = 0;
  /** The result of the run that ended (done events); null for other events. */
  virtual IStatus::Pointer GetResult() const = 0;
};

} // namespace sylv

#endif
