#ifndef sylvProgressProvider_h
#define sylvProgressProvider_h

#include "sylvIProgressMonitor.h"

namespace sylv
{

class Job;

/** Makes the progress monitors of jobs, for a client that shows job progress
 *  (JobManager::SetProgressProvider). The job manager calls it from whatever thread starts a job,
 *  never while holding its lock. Returning null makes the manager use a NullProgressMonitor. */
class ProgressProvider : public virtual Object
{
public:
  sylvObjectMacro(sylv::ProgressProvider)

    ~ProgressProvider() override;

  /** The monitor of a job that belongs to a progress group (Job::SetProgressGroup). */
  virtual IProgressMonitor::Pointer CreateMonitor(SmartPointer<Job> job, IProgressMonitor::Pointer group, int ticks);
  /** The monitor of a job that starts to run. */
  virtual IProgressMonitor::Pointer CreateMonitor(SmartPointer<Job> job) = 0;
  /** A monitor that groups the progress of several jobs. */
  virtual IProgressMonitor::Pointer CreateProgressGroup();
  /** A monitor for work that was given none. */
  virtual IProgressMonitor::Pointer GetDefaultMonitor();
};

} // namespace sylv

#endif
