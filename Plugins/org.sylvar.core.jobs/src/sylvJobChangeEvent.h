#ifndef sylvJobChangeEvent_h
#define sylvJobChangeEvent_h

#include "sylvIJobChangeEvent.h"

namespace sylv
{

/** The change event that the job manager sends (see JobListeners). */
class JobChangeEvent : public IJobChangeEvent
{
public:
  sylvObjectMacro(sylv::JobChangeEvent)

    JobChangeEvent();
  ~JobChangeEvent() override;

  Poco::Int64 GetDelay() const override;
  SmartPointer<Job> GetJob() const override;
  IStatus::Pointer GetResult() const override;

  SmartPointer<Job> job;
  IStatus::Pointer result;
  Poco::Int64 delay = -1;
  /** Whether the job that ended will be scheduled again (done events). */
  bool reschedule = false;
};

} // namespace sylv

#endif
