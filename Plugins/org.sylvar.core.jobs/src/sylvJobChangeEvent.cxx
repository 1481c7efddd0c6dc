/*
 * Hands listeners the job, result and delay held in the event's public fields, without computing
 * or checking anything.
 */
#include "sylvJobChangeEvent.h"

#include "sylvJob.h"

namespace sylv
{

JobChangeEvent::JobChangeEvent() = default;

JobChangeEvent::~JobChangeEvent() = default;

Poco::Int64 JobChangeEvent::GetDelay() const
{
  return delay;
}

SmartPointer<Job> JobChangeEvent::GetJob() const
{
  return job;
}

IStatus::Pointer JobChangeEvent::GetResult() const
{
  return result;
}

} // namespace sylv
