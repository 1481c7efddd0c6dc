#ifndef sylvJob_h
#define sylvJob_h

#include "sylvInternalJob.h"

namespace sylv
{

class IJobManager;

/** A unit of background work. Subclass it, implement Run, hold it by a Pointer and Schedule it: a
 *  worker thread of the job manager runs it when its turn comes. A job may be scheduled again
 *  once it has ended (or from its done event).
 *
 *  States: NONE (not scheduled), SLEEPING (scheduled with a delay, or put to sleep), WAITING
 *  (ready, waiting for a worker or for a conflicting job to end) and RUNNING. Priorities order
 *  the waiting jobs; a scheduling rule keeps conflicting jobs apart. Listeners hear every change.
 *
 *  The manager keeps a counted reference to every job from Schedule until the job is NONE again,
 *  so a client may drop its own reference right after scheduling. */
class Job : public InternalJob
{
public:
  sylvObjectMacro(sylv::Job)

    using InternalJob::NONE;
  using InternalJob::BUILD;
  using InternalJob::DECORATE;
  using InternalJob::INTERACTIVE;
  using InternalJob::LONG;
  using InternalJob::RUNNING;
  using InternalJob::SHORT;
  using InternalJob::SLEEPING;
  using InternalJob::WAITING;

  /** What Run returns to say that the job goes on by itself and will call Done when it ends. */
  static const IStatus::Pointer ASYNC_FINISH;

  /** A job of the process's job manager, in state NONE, priority LONG, without rule or result. */
  explicit Job(const QString & name);
  ~Job() override;

  /** The process's job manager. */
  static IJobManager * GetJobManager();

  using InternalJob::GetName;
  using InternalJob::GetPriority;
  using InternalJob::SetName;
  /** One of INTERACTIVE, SHORT, LONG, BUILD, DECORATE; any other value throws
   *  IllegalArgumentException with the value as its code. */
  void SetPriority(int priority);
  using InternalJob::GetRule;
  /** Checked by the manager: a rule must contain and conflict with itself and with nothing it
   *  does not know (Poco's assertion check fails otherwise, and the job keeps its rule). */
  void SetRule(const ISchedulingRule::Pointer & rule);
  using InternalJob::GetListeners;
  using InternalJob::GetProgressMonitor;
  using InternalJob::GetResult;
  using InternalJob::GetState;
  using InternalJob::GetThread;
  using InternalJob::IsSystem;
  using InternalJob::IsUser;
  using InternalJob::SetSystem;
  using InternalJob::SetThread;
  using InternalJob::SetUser;

  /** Whether this running job holds up a blocked job of more urgent priority that is not a
   *  system job. */
  bool IsBlocking();
  /** True when the job is now NONE (it was not scheduled, or it waited or slept and was taken
   *  out); false when it runs or is about to run: then its monitor is cancelled, Canceling is
   *  called, and the job is expected to end soon (or it ends with the cancel status without
   *  running). */
  bool Cancel();
  /** Ends a job whose Run returned ASYNC_FINISH, with its result. */
  void Done(const IStatus::Pointer & result);
  void Schedule();
  /** Schedules the job (when ShouldSchedule agrees) to run after `delay` units of 100
   *  microseconds. A job that is already scheduled is left as it is; a running job is scheduled
   *  again with this delay once it ends. Throws IllegalStateException after the manager's
   *  shutdown. */
  void Schedule(Poco::Int64 delay);
  /** Puts a scheduled job to sleep until WakeUp; false when it is running. */
  bool Sleep();
  void WakeUp();
  /** Wakes a sleeping job to run after `delay` units of 100 microseconds. */
  void WakeUp(Poco::Int64 delay);
  /** Gives the job a monitor from a progress group; only before the job is scheduled. */
  void SetProgressGroup(const IProgressMonitor::Pointer & group, int ticks);
  /** Listeners of this job only (see IJobChangeListener). */
  using InternalJob::AddJobChangeListener;
  using InternalJob::RemoveJobChangeListener;

  /** Asked just before the job would run; a job that answers false ends with the cancel status
   *  without running. */
  virtual bool ShouldRun();

protected:
  /** A job of another manager than the process's (tests use managers of their own). */
  Job(const QString & name, JobManager * manager);
};

} // namespace sylv

#endif
