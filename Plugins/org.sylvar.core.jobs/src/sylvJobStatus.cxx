/*
 * Ties a status to one job under the fixed plug-in id and code 1, holding the job by smart pointer
 * for GetJob.
 */
#include "sylvJobStatus.h"

#include "sylvJob.h"
#include "sylvJobManager.h"

namespace sylv
{

JobStatus::JobStatus(const Severity & severity, SmartPointer<Job> job, const QString & message,
                     const Status::SourceLocation & location)
  : Status(severity, JobManager::PI_JOBS(), 1, message, location)
  , m_Job(std::move(job))
{
}

JobStatus::~JobStatus() = default;

SmartPointer<Job> JobStatus::GetJob() const
{
  return m_Job;
}

} // namespace sylv
