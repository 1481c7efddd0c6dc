#ifndef sylvJobManager_h
#define sylvJobManager_h

#include "sylvIJobManager.h"
#include "sylvIProgressMonitorWithBlocking.h"
#include "sylvJob.h"
#include "sylvJobListeners.h"
#include "sylvJobQueue.h"
#include "sylvNullRule.h"
#include "sylvRecursiveSpinMutex.h"
#include "sylvWorkerPool.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_set>

namespace sylv
{

/** The scheduler of background jobs: one per process (GetInstance), made when the library is
 *  loaded. It keeps jobs sleeping (until a due time), waiting (ordered by priority and time),
 *  blocked behind a running job whose rule conflicts, or running; it hands the next job to a
 *  worker of its pool, ends jobs, cancels them, puts them to sleep and wakes them, and tells
 *  listeners of every change.
 *
 *  Delays count in units of 100 microseconds. While waiting, a job's place is its ready time plus
 *  a delay for its priority (INTERACTIVE 0, SHORT 5 ms, LONG 10 ms, BUILD 50 ms, DECORATE 100 ms),
 *  so an urgent job scheduled later can still come out first.
 *
 *  Locking: one recursive mutex guards job states, the queues and the running set (a mutex that
 *  spins briefly before it blocks: every job passes through it several times). The worker
 *  pool's lock is taken after it, never before. Neither lock is held while a job runs or while
 *  listeners are told of a change; scheduling rules are asked under the manager's mutex. Every
 *  scheduled job ends with exactly one done event. */
class JobManager : public IJobManager
{
public:
  sylvObjectMacro(sylv::JobManager)

    /** Status code of failures inside a job (an exception from Run, a missing result ...). */
    static constexpr int PLUGIN_ERROR = 2;
  // Diagnostic switches; none of them changes behaviour.
  static constexpr bool DEBUG = false;
  static constexpr bool DEBUG_BEGIN_END = false;
  static constexpr bool DEBUG_DEADLOCK = false;
  static constexpr bool DEBUG_LOCKS = false;
  static constexpr bool DEBUG_SHUTDOWN = false;
  static constexpr bool DEBUG_TIMING = false;

  /** "org.sylvar.core.jobs": the plug-in id of every status of the job framework. */
  static const QString & PI_JOBS();

  static JobManager * GetInstance();
  /** Shuts the process's job manager down: jobs that wait or sleep end with the cancel status,
   *  running ones are cancelled, and every worker is joined once its job has ended. Later
   *  scheduling throws IllegalStateException. */
  static void Shutdown();
  /** "NONE", "SLEEPING", "WAITING", "RUNNING", "BLOCKED", "ABOUT_TO_RUN", "ABOUT_TO_SCHEDULE", or
   *  "UNKNOWN" for any other value. */
  static std::string PrintState(int state);

  ~JobManager() override;

  /** Accepts a job (Job::Schedule). `reschedule` marks a job scheduled again as it ends. */
  void Schedule(const InternalJob::Pointer & job, Poco::Int64 delay, bool reschedule);
  /** Checks the rule (Poco's assertion check) and gives it to the job, in any state. */
  void SetRule(const InternalJob::Pointer & job, const ISchedulingRule::Pointer & rule);
  /** For clients that wait on a job: tells a blocking-aware monitor why it waits. */
  void ReportBlocked(const IProgressMonitor::Pointer & monitor, const InternalJob::Pointer & blockingJob) const;
  void ReportUnblocked(const IProgressMonitor::Pointer & monitor) const;
  /** No job starts while the manager is suspended; scheduling, cancelling and ending go on. */
  void Suspend();
  void Resume();
  /** Always null: the manager keeps no record of which thread runs which job. */
  Job * CurrentJob() const;

  void AddJobChangeListener(IJobChangeListener * listener) override;
  IProgressMonitor::Pointer CreateProgressGroup() override;
  bool IsIdle() override;
  bool IsSuspended() override;
  void RemoveJobChangeListener(IJobChangeListener * listener) override;
  void SetProgressProvider(ProgressProvider::Pointer provider) override;

protected:
  friend class Job;
  friend class WorkerPool;

  /** A manager of its own (tests); the process's is GetInstance's. */
  explicit JobManager(const WorkerPool::Settings & settings = WorkerPool::Settings());

  bool Cancel(const InternalJob::Pointer & job);
  bool Sleep(const InternalJob::Pointer & job);
  void WakeUp(const InternalJob::Pointer & job, Poco::Int64 delay);
  void EndJob(const InternalJob::Pointer & job, const IStatus::Pointer & result, bool notify);
  /** The next job to run, now RUNNING; null when none is ready. */
  Job::Pointer StartJob();
  /** Microseconds until work is due: 0 (or less) when work is ready, T_INFINITE when none is known
   *  (or while suspended). Takes no lock: a hint, read from values the queues keep up to date. */
  Poco::Int64 SleepHint() const;
  bool IsActive() const { return m_Active.load(); }
  void SetPriority(const InternalJob::Pointer & job, int priority);
  bool IsBlocking(const InternalJob::Pointer & job);
  /** Runs a job in the calling thread (under the manager's lock) when nothing running conflicts;
   *  the job stays RUNNING until its Done. */
  bool RunNow(const InternalJob::Pointer & job);
  /** A running (or blocked) job whose rule conflicts with the job's, or null. */
  InternalJob::Pointer FindBlockingJob(const InternalJob::Pointer & job);
  /** A monitor for a job that is not yet scheduled, from a progress group. */
  IProgressMonitor::Pointer CreateMonitor(const InternalJob::Pointer & job, const IProgressMonitor::Pointer & group,
                                          int ticks);
  WorkerPool & GetWorkerPool() const { return *m_Pool; }
  /** Shuts this manager down (Shutdown does it for the process's). */
  void DoShutdown();

private:
  struct JobHash
  {
    std::size_t operator()(const InternalJob::Pointer & job) const { return std::hash<InternalJob *>()(job.GetPointer()); }
  };
  using JobSet = std::unordered_set<InternalJob::Pointer, JobHash>;

  void DoSchedule(const InternalJob::Pointer & job, Poco::Int64 delay, int expectedState);
  void ChangeState(const InternalJob::Pointer & job, int newState);
  Job::Pointer NextJob();
  void ValidateRule(const ISchedulingRule::Pointer & sptr_rule);
  /** The monitor a starting job gets (the provider's, or a NullProgressMonitor). */
  IProgressMonitor::Pointer CreateMonitor(const InternalJob::Pointer & job);
  IProgressMonitor::Pointer MonitorFor(const IProgressMonitor::Pointer & monitor);
  ProgressProvider::Pointer GetProgressProvider() const;
  /** Asks the job's ShouldSchedule; what it throws is logged and counts as false. */
  bool ShouldReschedule(const InternalJob::Pointer & job);
  /** Refreshes what SleepHint reads, after the queues changed (under the lock). */
  void UpdateHints();
  static Poco::Int64 DelayFor(int priority);

  RecursiveSpinMutex m_Mutex;
  const ISchedulingRule::Pointer m_NullRule;
  std::atomic<bool> m_Active{ true };
  JobListeners m_Listeners;
  WorkerPool::Pointer m_Pool;
  ProgressProvider::Pointer m_Provider;
  mutable std::mutex m_ProviderMutex;
  std::atomic<bool> m_HasProvider{ false };
  JobSet m_Running;
  const SmartPointer<JobQueue> m_Sleeping;
  const SmartPointer<JobQueue> m_Waiting;
  std::atomic<bool> m_Suspended{ false }; // changed under the lock
  Poco::Int64 m_WaitQueueCounter = 0;
  std::atomic<bool> m_HasWaitingJobs{ false };                       // the waiting queue is not empty
  std::atomic<Poco::Int64> m_NextDueTime{ InternalJob::T_INFINITE }; // the sleeping queue's front
  /** Every job that is not NONE, counted, so that nothing the manager links to is freed. */
  JobSet m_Jobs;
};

} // namespace sylv

#endif
