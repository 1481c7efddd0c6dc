#ifndef sylvInternalJob_h
#define sylvInternalJob_h

#include "sylvIJobChangeListener.h"
#include "sylvIProgressMonitor.h"
#include "sylvISchedulingRule.h"
#include "sylvIStatus.h"

#include <Poco/Timestamp.h>

#include <atomic>
#include <limits>
#include <mutex>

namespace Poco
{
class Thread;
}

namespace sylv
{

class JobManager;

/** The job record under sylv::Job: the fields the job manager keeps for each job and the
 *  operations with which it links jobs into its queues and blocked chains.
 *
 *  Thread safety: the state and flag bits, the priority, the start time and the thread may be read
 *  from any thread; the name, result, rule and progress monitor are guarded by a small lock of the
 *  job's own. The links and the wait-queue stamp belong to the job manager and are only touched
 *  under its lock. */
class InternalJob : public virtual Object
{
public:
  sylvObjectMacro(sylv::InternalJob)

    /** Public states (sylv::Job::GetState). */
    static constexpr int NONE = 0x00;
  static constexpr int SLEEPING = 0x01;
  static constexpr int WAITING = 0x02;
  static constexpr int RUNNING = 0x04;
  /** Internal states: ready but a conflicting job runs; chosen to run; being scheduled. */
  static constexpr int BLOCKED = 0x08;
  static constexpr int ABOUT_TO_RUN = 0x10;
  static constexpr int ABOUT_TO_SCHEDULE = 0x20;
  /** The flags word: the state in its low byte, and four flags. */
  static constexpr int M_STATE = 0xFF;
  static constexpr int M_SYSTEM = 0x100;
  static constexpr int M_USER = 0x200;
  static constexpr int M_ABOUT_TO_RUN_CANCELED = 0x400;
  static constexpr int M_RUN_CANCELED = 0x800;
  /** Priorities; a lower number is more urgent. */
  static constexpr int INTERACTIVE = 10;
  static constexpr int SHORT = 20;
  static constexpr int LONG = 30;
  static constexpr int BUILD = 40;
  static constexpr int DECORATE = 50;
  /** A time that never comes, and no time. */
  static constexpr Poco::Timestamp::TimeVal T_INFINITE = std::numeric_limits<Poco::Timestamp::TimeVal>::max();
  static constexpr Poco::Timestamp::TimeVal T_NONE = -1;

  /** The process's job manager, made when the library is loaded. */
  static JobManager * const ptr_manager;

  ~InternalJob() override;

  /** The name, "(", the job number, ")": "Import(3)". */
  QString ToString() const override;
  /** True when `other` is a job whose start time is at or after this job's. */
  bool operator==(const Object * other) const override;

  /** The work; runs on a worker thread with no lock of the job framework held. */
  virtual IStatus::Pointer Run(IProgressMonitor::Pointer monitor) = 0;
  /** Whether the job belongs to a family of jobs (for clients that act on families). */
  virtual bool BelongsTo(Object::Pointer family);
  /** Called once when a running job is cancelled; the job should then end soon. */
  virtual void Canceling();
  /** Asked before the job is scheduled, and again before it is scheduled once more. */
  virtual bool ShouldSchedule();

  int GetJobNumber() const { return m_JobNumber; }

protected:
  friend class JobManager;
  friend class JobQueue;
  friend class JobListeners;

  /** A job of the given manager; null for the queue heads, which are never scheduled. */
  InternalJob(const QString & name, JobManager * manager);

  JobManager * GetManager() const { return m_Manager; }

  // What sylv::Job offers its clients.
  QString GetName() const;
  void SetName(const QString & name);
  int GetPriority() const { return m_Priority.load(); }
  IStatus::Pointer GetResult() const;
  ISchedulingRule::Pointer GetRule() const;
  IProgressMonitor::Pointer GetProgressMonitor() const;
  Poco::Thread * GetThread() const { return m_Thread.load(); }
  void SetThread(Poco::Thread * thread) { m_Thread.store(thread); }
  bool IsSystem() const { return (m_Flags.load() & M_SYSTEM) != 0; }
  void SetSystem(bool value) { SetFlag(M_SYSTEM, value); }
  bool IsUser() const { return (m_Flags.load() & M_USER) != 0; }
  /** Throws IllegalStateException unless the job is in state NONE. */
  void SetUser(bool value);
  /** The public state: BLOCKED and ABOUT_TO_SCHEDULE read as WAITING, ABOUT_TO_RUN as RUNNING. */
  int GetState() const;
  const IJobChangeListener::Events & GetListeners() const { return m_Listeners; }
  void AddJobChangeListener(IJobChangeListener * listener) { m_Listeners.AddListener(listener); }
  void RemoveJobChangeListener(IJobChangeListener * listener) { m_Listeners.RemoveListener(listener); }

  // The job manager's side (callers hold the manager's lock unless noted).
  int InternalGetState() const { return m_Flags.load() & M_STATE; }
  void InternalSetState(int state);
  void InternalSetPriority(int priority) { m_Priority.store(priority); }
  void InternalSetRule(const ISchedulingRule::Pointer & rule);
  /** The rule without the job's own lock: only the manager changes it, under its lock. */
  const ISchedulingRule::Pointer & InternalGetRule() const { return m_Rule; }
  Poco::Timestamp GetStartTime() const { return Poco::Timestamp(m_StartTime.load()); }
  void SetStartTime(const Poco::Timestamp & time) { m_StartTime.store(time.epochMicroseconds()); }
  /** Stores the value itself (T_NONE, T_INFINITE, or a reschedule delay). */
  void SetStartTime(Poco::Timestamp::TimeVal value) { m_StartTime.store(value); }
  Poco::Timestamp GetWaitQueueStamp() const { return Poco::Timestamp(m_WaitQueueStamp); }
  void SetWaitQueueStamp(const Poco::Timestamp & stamp) { m_WaitQueueStamp = stamp.epochMicroseconds(); }
  bool IsAboutToRunCanceled() const { return (m_Flags.load() & M_ABOUT_TO_RUN_CANCELED) != 0; }
  void SetAboutToRunCanceled(bool value) { SetFlag(M_ABOUT_TO_RUN_CANCELED, value); }
  bool IsRunCanceled() const { return (m_Flags.load() & M_RUN_CANCELED) != 0; }
  void SetRunCanceled(bool value) { SetFlag(M_RUN_CANCELED, value); }
  void SetProgressMonitor(const IProgressMonitor::Pointer & monitor);
  void SetResult(const IStatus::Pointer & result);

  /** The counted link toward the front of a queue (or toward the running job of a chain). */
  InternalJob::Pointer Next() const { return m_Next; }
  /** The uncounted link toward the back of a queue (or to the next job blocked in a chain). */
  InternalJob::Pointer Previous() const { return InternalJob::Pointer(m_Previous); }
  /** The same links without counting (for walks under the manager's lock). */
  InternalJob * NextEntry() const { return m_Next.GetPointer(); }
  InternalJob * PreviousEntry() const { return m_Previous; }
  void SetNext(const InternalJob::Pointer & job) { m_Next = job; }
  void SetPrevious(const InternalJob::Pointer & job) { m_Previous = job.GetPointer(); }
  /** Appends `entry` at the far end of this job's chain of previous links. */
  void AddLast(const InternalJob::Pointer & entry);
  /** Unlinks this job from its neighbours; nothing when it is in no list. Returns this job. */
  InternalJob::Pointer Remove();
  /** Whether both jobs have rules and the other job's rule conflicts with this job's. */
  bool IsConflicting(const InternalJob::Pointer & other) const { return IsConflicting(other.GetPointer()); }
  bool IsConflicting(const InternalJob * other) const;

private:
  void SetFlag(int flag, bool value);

  static std::atomic<int> nextJobNumber;

  const int m_JobNumber;
  std::atomic<int> m_Flags{ 0 };
  QString m_Name;
  InternalJob::Pointer m_Next;
  InternalJob * m_Previous = nullptr;
  std::atomic<int> m_Priority{ LONG };
  IStatus::Pointer m_Result;
  ISchedulingRule::Pointer m_Rule;
  IProgressMonitor::Pointer m_Monitor;
  std::atomic<Poco::Timestamp::TimeVal> m_StartTime;
  Poco::Timestamp::TimeVal m_WaitQueueStamp = T_NONE;
  std::atomic<Poco::Thread *> m_Thread{ nullptr };
  IJobChangeListener::Events m_Listeners;
  JobManager * const m_Manager;
  mutable std::mutex m_FieldMutex; // name, result, rule and progress monitor
};

} // namespace sylv

#endif
