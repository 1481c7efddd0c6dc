#ifndef sylvJobStatus_h
#define sylvJobStatus_h

#include "sylvIJobStatus.h"
#include "sylvStatus.h"

namespace sylv
{

/** A status about a job, with the plug-in id "org.sylvar.core.jobs" and code 1. */
class JobStatus : public Status, public IJobStatus
{
public:
  sylvObjectMacro(sylv::JobStatus)

    JobStatus(const Severity & severity, SmartPointer<Job> job, const QString & message,
              const Status::SourceLocation & location);
  ~JobStatus() override;

  SmartPointer<Job> GetJob() const override;

private:
  SmartPointer<Job> m_Job;
};

} // namespace sylv

#endif
