#ifndef sylvIJobManager_h
#define sylvIJobManager_h

#include "sylvIJobChangeListener.h"
#include "sylvIProgressMonitor.h"
#include "sylvProgressProvider.h"

#include <string>

namespace sylv
{

/** What clients see of the job manager (Job::GetJobManager): listeners that hear every job,
 *  progress groups and the provider of progress monitors, and whether it is idle or suspended. */
class IJobManager : public virtual Object
{
public:
  sylvObjectMacro(sylv::IJobManager)

    /** A property name; nothing in the job framework reads it. */
    static const std::string PROP_USE_DAEMON_THREADS;

  /** Adds a listener of every job's changes (see IJobChangeListener). */
  virtual void AddJobChangeListener(IJobChangeListener * listener) = 0;
  /** A monitor that groups the progress of several jobs (Job::SetProgressGroup). */
  virtual IProgressMonitor::Pointer CreateProgressGroup() = 0;
  /** No job runs and none waits to run (sleeping jobs do not count). */
  virtual bool IsIdle() = 0;
  virtual bool IsSuspended() = 0;
  virtual void RemoveJobChangeListener(IJobChangeListener * listener) = 0;
  virtual void SetProgressProvider(ProgressProvider::Pointer provider) = 0;
};

} // namespace sylv

#endif
