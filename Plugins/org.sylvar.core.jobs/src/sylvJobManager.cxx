/*
 * Moves jobs through their states on behalf of a pool of worker threads. Schedule puts a job into
 * the sleeping or waiting queue, StartJob picks the next one that may run, and EndJob takes it
 * back to NONE and schedules it again if that was asked for during the run. ChangeState keeps the
 * queues, the running set, the blocked chains and the hints in step under the recursive lock
 * m_Mutex. Listeners are told after a method has left its locked block, so the state may change
 * during such a call and is checked again before the work goes on.
 */
#include "sylvJobManager.h"

#include "sylvJobExceptions.h"
#include "sylvJobFailure.h"
#include "sylvJobStatus.h"
#include "sylvNullProgressMonitor.h"
#include "sylvStatus.h"

#include "lumlog.h"

#include <Poco/Bugcheck.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace sylv
{

namespace
{

using ScopedLock = std::lock_guard<RecursiveSpinMutex>;

/** `now` plus `delay` units of 100 microseconds, never past T_INFINITE. */
Poco::Timestamp::TimeVal DueTime(const Poco::Timestamp & now, Poco::Int64 delay)
{
  const Poco::Timestamp::TimeVal base = now.epochMicroseconds();
  // Dividing the time that is left, instead of multiplying the delay, keeps the test itself from
  // overflowing. A delay of 50 normally gives base + 5000 microseconds; the largest 64-bit delay
  // gives T_INFINITE.
  if (delay >= (InternalJob::T_INFINITE - base) / 100)
  {
    return InternalJob::T_INFINITE;
  }
  return base + delay * 100;
}

Job::Pointer AsJob(const InternalJob::Pointer & job)
{
  // Only sylv::Job objects are ever scheduled (the other job records are queue heads).
  return Job::Pointer(static_cast<Job *>(job.GetPointer()));
}

} // namespace

const QString & JobManager::PI_JOBS()
{
  // Never destroyed: statuses are made while the process's static objects are torn down too.
  static const QString * id = new QString(QStringLiteral("org.sylvar.core.jobs"));
  return *id;
}

JobManager * JobManager::GetInstance()
{
  // Built by the first call, with other threads waiting until it is ready. The static pointer
  // holds a reference, so the manager lives until static objects are destroyed.
  static const JobManager::Pointer instance(new JobManager());
  return instance.GetPointer();
}

void JobManager::Shutdown()
{
  GetInstance()->DoShutdown();
}

std::string JobManager::PrintState(int state)
{
  switch (state)
  {
    case Job::NONE:
      return "NONE";
    case Job::SLEEPING:
      return "SLEEPING";
    case Job::WAITING:
      return "WAITING";
    case Job::RUNNING:
      return "RUNNING";
    case InternalJob::BLOCKED:
      return "BLOCKED";
    case InternalJob::ABOUT_TO_RUN:
      return "ABOUT_TO_RUN";
    case InternalJob::ABOUT_TO_SCHEDULE:
      return "ABOUT_TO_SCHEDULE";
    default:
      return "UNKNOWN";
  }
}

JobManager::JobManager(const WorkerPool::Settings & settings)
  : m_NullRule(new NullRule())
  , m_Pool(new WorkerPool(this, settings))
  , m_Sleeping(new JobQueue(true))
  , m_Waiting(new JobQueue(false))
{
}

JobManager::~JobManager()
{
  // Never leave a worker running into a destroyed manager (the library may be unloading).
  DoShutdown();
}

void JobManager::Schedule(const InternalJob::Pointer & job, Poco::Int64 delay, bool reschedule)
{
  if (!m_Active.load())
  {
    throw IllegalStateException("Job manager has been shut down.");
  }
  poco_assert(job);
  poco_assert(delay >= 0);
  bool notified = false; // nobody to tell, and already scheduled
  bool suspended = false;
  {
    ScopedLock lock(m_Mutex);
    suspended = m_Suspended.load();
    if (!m_Active.load())
    {
      throw IllegalStateException("Job manager has been shut down."); // shut down meanwhile
    }
    // GetState answers RUNNING for a job that is about to run too, so a request made just before
    // the run is also kept. A later request replaces an earlier one: after delays of 100 and then
    // 0 the job is scheduled again once, with 0.
    if (job->GetState() == Job::RUNNING)
    {
      job->SetStartTime(delay); // read by EndJob as a request to schedule again
      return;
    }
    if (job->InternalGetState() != Job::NONE)
    {
      return;
    }
    // This state reserves the job while listeners are told without the lock. A second Schedule
    // finds it no longer NONE and returns, and a listener that cancels the job or puts it to sleep
    // changes the state, which makes DoSchedule give up.
    ChangeState(job, InternalJob::ABOUT_TO_SCHEDULE);
    if (!m_Listeners.ListensToScheduled(job))
    {
      // Nobody is told in between: schedule at once, without taking the lock again.
      DoSchedule(job, delay, InternalJob::ABOUT_TO_SCHEDULE);
      notified = true;
    }
  }
  if (!notified)
  {
    m_Listeners.Scheduled(job, delay, reschedule);
    DoSchedule(job, delay, InternalJob::ABOUT_TO_SCHEDULE);
  }
  if (!suspended) // a woken worker would find nothing; Resume wakes one
  {
    m_Pool->JobQueued();
  }
}

void JobManager::SetRule(const InternalJob::Pointer & job, const ISchedulingRule::Pointer & rule)
{
  ScopedLock lock(m_Mutex);
  // The check comes before the store, so a rule that fails it never reaches the job. Null passes
  // and leaves the job without a rule.
  ValidateRule(rule);
  job->InternalSetRule(rule);
}

void JobManager::ReportBlocked(const IProgressMonitor::Pointer & monitor, const InternalJob::Pointer & blockingJob) const
{
  const auto blocking = monitor.Cast<IProgressMonitorWithBlocking>();
  if (!blocking)
  {
    return;
  }
  IStatus::Pointer reason;
  // An unknown or system job is not named to the user; the monitor then gets a general text
  // instead of a JobStatus that carries the job.
  if (!blockingJob || blockingJob->IsSystem())
  {
    reason = new Status(IStatus::INFO_TYPE, PI_JOBS(), 1,
                        QStringLiteral("the user operation is waiting for  background work to complete"), SYLV_STATUS_LOC);
  }
  else
  {
    reason = new JobStatus(IStatus::INFO_TYPE, AsJob(blockingJob),
                           QStringLiteral("the user operation is waiting for : ") + blockingJob->GetName() +
                             QStringLiteral(" to complete. "),
                           SYLV_STATUS_LOC);
  }
  blocking->SetBlocked(reason);
}

void JobManager::ReportUnblocked(const IProgressMonitor::Pointer & monitor) const
{
  if (const auto blocking = monitor.Cast<IProgressMonitorWithBlocking>())
  {
    blocking->ClearBlocked();
  }
}

void JobManager::Suspend()
{
  ScopedLock lock(m_Mutex);
  // NextJob reads the flag under the same lock, so once this method returns no further job is
  // picked. Jobs picked earlier go on.
  m_Suspended = true;
}

void JobManager::Resume()
{
  ScopedLock lock(m_Mutex);
  m_Suspended = false;
  m_Pool->JobQueued();
}

Job * JobManager::CurrentJob() const
{
  return nullptr;
}

void JobManager::AddJobChangeListener(IJobChangeListener * listener)
{
  m_Listeners.AddGlobalListener(listener);
}

IProgressMonitor::Pointer JobManager::CreateProgressGroup()
{
  if (const ProgressProvider::Pointer provider = GetProgressProvider())
  {
    return provider->CreateProgressGroup();
  }
  return NullProgressMonitor::New();
}

bool JobManager::IsIdle()
{
  ScopedLock lock(m_Mutex);
  // Blocked jobs need no test of their own, because they hang behind a running job and m_Running
  // is then not empty. Sleeping jobs do not count as work.
  return m_Running.empty() && m_Waiting->IsEmpty();
}

bool JobManager::IsSuspended()
{
  return m_Suspended.load();
}

void JobManager::RemoveJobChangeListener(IJobChangeListener * listener)
{
  m_Listeners.RemoveGlobalListener(listener);
}

void JobManager::SetProgressProvider(ProgressProvider::Pointer provider)
{
  std::lock_guard<std::mutex> lock(m_ProviderMutex);
  // A reader that sees the flag set before the swap is done waits for the mutex and then gets the
  // new provider. A null provider clears the flag, and the manager goes back to null monitors.
  m_HasProvider.store(static_cast<bool>(provider));
  m_Provider.Swap(provider); // the old provider is released after the lock, with `provider`
}

// The case is decided under the lock, and the monitor, Canceling and the listeners are called
// after it. A job that has not started becomes NONE here and gets its done event here; for a
// started one the done event is left to EndJob, so it is not sent twice.
bool JobManager::Cancel(const InternalJob::Pointer & job)
{
  IProgressMonitor::Pointer monitor;
  bool running = false;
  bool cancelsRun = false;
  {
    ScopedLock lock(m_Mutex);
    switch (job->GetState())
    {
      case Job::NONE:
        return true;
      case Job::RUNNING:
        if (job->InternalGetState() == InternalJob::ABOUT_TO_RUN)
        {
          job->SetAboutToRunCanceled(true); // StartJob ends it with the cancel status
          return false;
        }
        running = true;
        // Copied under the lock, since EndJob may clear the job's monitor as soon as the lock is
        // free.
        monitor = job->GetProgressMonitor();
        // Only the first request of a run reaches the monitor and Canceling; later ones just
        // return false. ChangeState clears the flag when the job becomes NONE.
        cancelsRun = !job->IsRunCanceled();
        job->SetRunCanceled(true);
        break;
      default:
        ChangeState(job, Job::NONE);
        break;
    }
  }
  if (running)
  {
    // The job goes on until it returns; its one done event comes when it ends.
    if (cancelsRun)
    {
      if (monitor && !monitor->IsCanceled())
      {
        monitor->SetCanceled(true);
      }
      job->Canceling();
    }
    return false;
  }
  m_Listeners.Done(job, Status::CANCEL_STATUS(SYLV_STATUS_LOC), false);
  return true;
}

bool JobManager::Sleep(const InternalJob::Pointer & job)
{
  {
    ScopedLock lock(m_Mutex);
    switch (job->GetState())
    {
      case Job::NONE:
        return true;
      case Job::SLEEPING:
        // The job may have been sleeping with a due time. Moving it to T_INFINITE and queueing it
        // anew makes it stay asleep until WakeUp; no second sleeping event is sent.
        job->SetStartTime(InternalJob::T_INFINITE);
        ChangeState(job, Job::SLEEPING);
        return true;
      default:
        if (job->InternalGetState() == Job::RUNNING)
        {
          return false;
        }
        // Waiting, blocked, being scheduled or about to run.
        job->SetStartTime(InternalJob::T_INFINITE);
        // For a job about to run, this change makes StartJob drop it and look for another one. For
        // a job being scheduled, it makes DoSchedule leave it asleep.
        ChangeState(job, Job::SLEEPING);
        break;
    }
  }
  m_Listeners.Sleeping(job);
  return true;
}

void JobManager::WakeUp(const InternalJob::Pointer & job, Poco::Int64 delay)
{
  poco_assert(delay >= 0);
  {
    ScopedLock lock(m_Mutex);
    if (job->GetState() != Job::SLEEPING)
    {
      return;
    }
    // With a positive delay the job goes back to the sleeping queue with a new due time, and no
    // awake event follows.
    DoSchedule(job, delay, Job::SLEEPING);
    m_Pool->JobQueued();
  }
  if (delay == 0)
  {
    m_Listeners.Awake(job);
  }
}

void JobManager::EndJob(const InternalJob::Pointer & job, const IStatus::Pointer & result, bool notify)
{
  Poco::Int64 delay = InternalJob::T_NONE;
  {
    ScopedLock lock(m_Mutex);
    // After ASYNC_FINISH the job stays RUNNING, with its monitor and thread, until Done brings the
    // real result. A job that is already NONE has ended before, so a repeated Done changes nothing
    // and sends no second event.
    if (result.GetPointer() == Job::ASYNC_FINISH.GetPointer() || job->GetState() == Job::NONE)
    {
      return;
    }
    job->SetResult(result);
    job->SetProgressMonitor(nullptr);
    job->SetThread(nullptr);
    // Must be read before ChangeState, which resets the start time to T_NONE. For a running job
    // this field holds no time but the delay that Schedule stored during the run.
    delay = job->GetStartTime().epochMicroseconds();
    ChangeState(job, Job::NONE);
  }
  // Zero is a valid request, to run again at once, so the test is for a value that is not
  // negative. ShouldReschedule calls the job's own code and therefore runs without the lock.
  const bool reschedule = m_Active.load() && delay >= 0 && ShouldReschedule(job);
  if (notify)
  {
    m_Listeners.Done(job, result, reschedule);
  }
  if (reschedule)
  {
    try
    {
      Schedule(job, delay, true);
    }
    catch (const IllegalStateException &)
    {
      // Shut down since the check above: the job stays NONE, like every job at shutdown.
    }
  }
}

// Returns a job in state RUNNING that the caller must run and end with EndJob, or null when
// nothing can run now. A job that is refused, cancelled or fails before its run is ended here, and
// the loop tries the next one.
Job::Pointer JobManager::StartJob()
{
  for (;;)
  {
    const Job::Pointer job = NextJob();
    if (!job)
    {
      return nullptr;
    }
    // Client code (ShouldRun, listeners, the progress provider) runs without the lock. What it
    // throws ends the job with an error instead of leaving it about to run for ever.
    IStatus::Pointer failure;
    bool shouldRun = false;
    try
    {
      shouldRun = job->ShouldRun();
    }
    catch (const std::exception & exception)
    {
      failure = JobFailureStatus(job->GetName(), ExceptionText(exception));
    }
    catch (...)
    {
      failure = JobFailureStatus(job->GetName(), QStringLiteral("unknown exception"));
    }
    IProgressMonitor::Pointer monitor;
    if (shouldRun)
    {
      m_Listeners.AboutToRun(job);
      try
      {
        monitor = CreateMonitor(job);
      }
      catch (const std::exception & exception)
      {
        failure = JobFailureStatus(job->GetName(), ExceptionText(exception));
      }
      catch (...)
      {
        failure = JobFailureStatus(job->GetName(), QStringLiteral("unknown exception"));
      }
    }
    {
      ScopedLock lock(m_Mutex);
      if (job->InternalGetState() != InternalJob::ABOUT_TO_RUN)
      {
        continue; // put to sleep (or ended) meanwhile
      }
      if (shouldRun && !failure && !job->IsAboutToRunCanceled())
      {
        job->SetProgressMonitor(monitor);
        // Set directly, not through ChangeState: the job is already in m_Running, and leaving
        // ABOUT_TO_RUN that way would release the jobs blocked behind it. It would also wipe a
        // start time in which Schedule has just stored a request to run again.
        job->InternalSetState(Job::RUNNING);
      }
      else
      {
        job->SetAboutToRunCanceled(false);
        // No failure at this point means that ShouldRun refused or the job was cancelled while
        // about to run; both end with the cancel status.
        if (!failure)
        {
          failure = Status::CANCEL_STATUS(SYLV_STATUS_LOC);
        }
      }
    }
    if (!failure)
    {
      m_Listeners.Running(job);
      return job;
    }
    EndJob(job, failure, true);
  }
}

// Tells how many microseconds remain until a job may be ready, from atomics alone, so asking takes
// no lock. The result is 0 when jobs wait and can be negative when the front sleeper is already
// due. T_INFINITE is passed on unchanged, because subtracting the current time would make it look
// like a finite wait.
Poco::Int64 JobManager::SleepHint() const
{
  if (m_Suspended.load())
  {
    return InternalJob::T_INFINITE;
  }
  if (m_HasWaitingJobs.load())
  {
    return 0;
  }
  const Poco::Int64 due = m_NextDueTime.load();
  return due == InternalJob::T_INFINITE ? InternalJob::T_INFINITE : due - Poco::Timestamp().epochMicroseconds();
}

void JobManager::SetPriority(const InternalJob::Pointer & job, int priority)
{
  ScopedLock lock(m_Mutex);
  const int old = job->GetPriority();
  if (old == priority)
  {
    return;
  }
  job->InternalSetPriority(priority);
  const int state = job->InternalGetState();
  // Only these two states have a start time that already includes the priority's share. A sleeping
  // job gets its share when it falls due, from the priority it has then.
  if (state == Job::WAITING || state == InternalJob::BLOCKED)
  {
    job->SetStartTime(job->GetStartTime() + (DelayFor(priority) - DelayFor(old)));
    m_Waiting->Resort(job); // a blocked job too: it leaves its chain for the waiting queue
    UpdateHints();
  }
}

bool JobManager::IsBlocking(const InternalJob::Pointer & job)
{
  ScopedLock lock(m_Mutex);
  if (job->GetState() != Job::RUNNING)
  {
    return false;
  }
  // Follows the whole chain behind the job, since the urgent one need not be first. A smaller
  // priority value is the more urgent one.
  for (const InternalJob * blocked = job->PreviousEntry(); blocked; blocked = blocked->PreviousEntry())
  {
    if (blocked->GetPriority() < job->GetPriority() && !blocked->IsSystem())
    {
      return true;
    }
  }
  return false;
}

bool JobManager::RunNow(const InternalJob::Pointer & job)
{
  ScopedLock lock(m_Mutex);
  if (FindBlockingJob(job))
  {
    return false;
  }
  ChangeState(job, Job::RUNNING);
  job->SetProgressMonitor(NullProgressMonitor::New());
  job->Run(nullptr);
  return true;
}

InternalJob::Pointer JobManager::FindBlockingJob(const InternalJob::Pointer & job)
{
  ScopedLock lock(m_Mutex);
  // Conflicts come from rules, so a job without one is never held up.
  if (!job->InternalGetRule() || m_Running.empty())
  {
    return nullptr;
  }
  bool hasChains = false;
  for (const InternalJob::Pointer & running : m_Running)
  {
    if (job->IsConflicting(running))
    {
      return running;
    }
    hasChains = hasChains || running->PreviousEntry();
  }
  if (!hasChains)
  {
    return nullptr;
  }
  // Blocked jobs count as well, so that a newcomer cannot overtake them. Say A runs, B waits
  // behind A, and C conflicts with B only: the first loop finds nothing for C, this one returns B,
  // and NextJob puts C behind B.
  for (const InternalJob::Pointer & running : m_Running)
  {
    for (InternalJob * blocked = running->PreviousEntry(); blocked; blocked = blocked->PreviousEntry())
    {
      if (job->IsConflicting(blocked))
      {
        return InternalJob::Pointer(blocked);
      }
    }
  }
  return nullptr;
}

IProgressMonitor::Pointer JobManager::CreateMonitor(const InternalJob::Pointer & job,
                                                    const IProgressMonitor::Pointer & group, int ticks)
{
  {
    ScopedLock lock(m_Mutex);
    if (job->GetState() != Job::NONE)
    {
      return nullptr; // a group is given before scheduling
    }
  }
  if (const ProgressProvider::Pointer provider = GetProgressProvider())
  {
    // A provider that returns null leads to the null monitor below, so a null result of this
    // method keeps its one meaning, that the job is not in state NONE.
    if (const IProgressMonitor::Pointer monitor = provider->CreateMonitor(AsJob(job), group, ticks))
    {
      return monitor;
    }
  }
  return NullProgressMonitor::New();
}

void JobManager::DoShutdown()
{
  std::vector<InternalJob::Pointer> dropped;
  std::vector<InternalJob::Pointer> running;
  {
    ScopedLock lock(m_Mutex);
    // The exchange lets only the first call collect jobs. A later one, such as the destructor's
    // after Shutdown, finds both lists empty and goes straight on to the pool.
    if (m_Active.exchange(false))
    {
      // Copied out first, because ChangeState to NONE erases a job from m_Jobs and would disturb
      // this loop. The copies also keep the dropped jobs alive until their done events are sent.
      for (const InternalJob::Pointer & job : m_Jobs)
      {
        const int state = job->InternalGetState();
        (state == Job::RUNNING || state == InternalJob::ABOUT_TO_RUN ? running : dropped).push_back(job);
      }
      const auto byNumber = [](const InternalJob::Pointer & a, const InternalJob::Pointer & b) {
        return a->GetJobNumber() < b->GetJobNumber();
      };
      // Gives the done events and the cancellations an order by job number instead of the order of
      // the set.
      std::sort(dropped.begin(), dropped.end(), byNumber);
      std::sort(running.begin(), running.end(), byNumber);
      for (const InternalJob::Pointer & job : dropped)
      {
        ChangeState(job, Job::NONE); // out of its queue or blocked chain
      }
    }
  }
  for (const InternalJob::Pointer & job : dropped)
  {
    m_Listeners.Done(job, Status::CANCEL_STATUS(SYLV_STATUS_LOC), false);
  }
  for (const InternalJob::Pointer & job : running)
  {
    try
    {
      // Called without the lock, since it may run the job's Canceling. An exception from one job
      // is logged, so that the others are still cancelled and the pool is still shut down.
      Cancel(job);
    }
    catch (const std::exception & exception)
    {
      LUM_ERROR("Sylvar") << "Cancelling " << job->ToString() << " at shutdown failed: " << ExceptionText(exception);
    }
  }
  m_Pool->Shutdown();
}

void JobManager::DoSchedule(const InternalJob::Pointer & job, Poco::Int64 delay, int expectedState)
{
  ScopedLock lock(m_Mutex);
  // Anything else happened meanwhile (the job was cancelled, or put to sleep while it was being
  // scheduled): that change stands.
  if (job->InternalGetState() != expectedState)
  {
    return;
  }
  // Decorating jobs without a rule step back when much is running. With 3 jobs running the delay
  // becomes at least 300 units, which is 30 milliseconds, so the job sleeps first; with none
  // running the delay stays as it was.
  if (job->GetPriority() == Job::DECORATE && !job->InternalGetRule())
  {
    delay = std::max<Poco::Int64>(delay, 100 * static_cast<Poco::Int64>(m_Running.size()));
  }
  const Poco::Timestamp now;
  if (delay > 0)
  {
    job->SetStartTime(DueTime(now, delay));
    ChangeState(job, Job::SLEEPING);
  }
  else
  {
    // The start time of a waiting job serves to rank it, not to hold it back: NextJob does not
    // compare it with the clock. A SHORT job gets now + 5 milliseconds and a BUILD job now + 50.
    job->SetStartTime(DueTime(now, DelayFor(job->GetPriority())));
    job->SetWaitQueueStamp(Poco::Timestamp(m_WaitQueueCounter++));
    ChangeState(job, Job::WAITING);
  }
}

// Takes the job out of the place that belongs to its old state, then puts it into the one for the
// new state. BLOCKED gets no place here; the caller must link the job behind its blocker
// afterwards, as NextJob does.
void JobManager::ChangeState(const InternalJob::Pointer & job, int newState)
{
  bool releasedChain = false;
  {
    ScopedLock lock(m_Mutex);
    const int oldState = job->InternalGetState();
    switch (oldState)
    {
      case Job::SLEEPING:
        m_Sleeping->Remove(job);
        break;
      case Job::WAITING:
        m_Waiting->Remove(job);
        break;
      case InternalJob::BLOCKED:
        job->Remove();
        break;
      case Job::RUNNING:
      case InternalJob::ABOUT_TO_RUN:
      {
        m_Running.erase(job);
        // The jobs blocked behind this one go back to the waiting queue, in their order, with
        // their start times and stamps, so they regain their places.
        InternalJob::Pointer blocked = job->Previous();
        job->Remove();
        releasedChain = static_cast<bool>(blocked);
        while (blocked)
        {
          // Read before the call below, which unlinks the blocked job from the chain and would
          // lose the rest of it. That call enters ChangeState again with the lock held, so the
          // mutex has to be recursive.
          const InternalJob::Pointer next = blocked->Previous();
          ChangeState(blocked, Job::WAITING);
          blocked = next;
        }
        break;
      }
      default:
        break;
    }
    job->InternalSetState(newState);
    switch (newState)
    {
      case Job::NONE:
        job->SetStartTime(InternalJob::T_NONE);
        job->SetWaitQueueStamp(Poco::Timestamp(InternalJob::T_NONE));
        // A later run starts with clean flags: it can be cancelled, and is not cancelled by an
        // earlier request.
        job->SetAboutToRunCanceled(false);
        job->SetRunCanceled(false);
        m_Jobs.erase(job); // the caller holds the job, so this is never its last reference
        break;
      case Job::SLEEPING:
        // A sleeping job keeps no place of its own: an old stamp would let it pass due jobs with
        // its later due time and hold them at the front for ever.
        job->SetWaitQueueStamp(Poco::Timestamp(InternalJob::T_NONE));
        job->SetAboutToRunCanceled(false);
        m_Sleeping->Enqueue(job);
        break;
      case Job::WAITING:
        m_Waiting->Enqueue(job);
        break;
      case Job::RUNNING:
      case InternalJob::ABOUT_TO_RUN:
        job->SetStartTime(InternalJob::T_NONE);
        job->SetWaitQueueStamp(Poco::Timestamp(InternalJob::T_NONE));
        m_Running.insert(job);
        break;
      default:
        break;
    }
    // Together with the erase on NONE, this keeps in m_Jobs the jobs that are in some other state;
    // DoShutdown relies on it to find them.
    if (oldState == Job::NONE && newState != Job::NONE)
    {
      m_Jobs.insert(job);
    }
    UpdateHints();
  }
  // Released jobs may be able to run now, so the pool is told, once for the whole chain. The
  // nested calls start from BLOCKED and send no notice of their own.
  if (releasedChain)
  {
    m_Pool->JobQueued();
  }
}

Job::Pointer JobManager::NextJob()
{
  ScopedLock lock(m_Mutex);
  if (m_Suspended)
  {
    return nullptr;
  }
  const Poco::Timestamp now;
  // Each pass moves the front sleeper to the waiting queue, so the queue is peeked at afresh until
  // its front is not yet due. A job asleep until T_INFINITE ends the loop.
  for (InternalJob::Pointer due = m_Sleeping->Peek(); due && due->GetStartTime() < now; due = m_Sleeping->Peek())
  {
    due->SetStartTime(now + DelayFor(due->GetPriority()));
    due->SetWaitQueueStamp(Poco::Timestamp(m_WaitQueueCounter++));
    ChangeState(due, Job::WAITING);
  }
  InternalJob::Pointer job;
  // Each conflicting front job leaves the queue for a blocked chain, so the loop ends with a job
  // that may run or with an empty queue. Blocked jobs are not tested again until their blocker
  // releases them.
  for (job = m_Waiting->Peek(); job; job = m_Waiting->Peek())
  {
    const InternalJob::Pointer blocker = FindBlockingJob(job);
    if (!blocker)
    {
      break;
    }
    // The job has to leave the waiting queue before it is linked behind its blocker, so that it is
    // never in both.
    ChangeState(job, InternalJob::BLOCKED);
    blocker->AddLast(job);
  }
  if (!job)
  {
    return nullptr;
  }
  ChangeState(job, InternalJob::ABOUT_TO_RUN);
  return AsJob(job);
}

void JobManager::ValidateRule(const ISchedulingRule::Pointer & sptr_rule)
{
  if (!sptr_rule)
  {
    return;
  }
  // Plays the part of a rule that the checked one cannot know. A rule whose Contains or
  // IsConflicting answers true to everything fails here; accepted, it would hold its job back
  // behind unrelated ones.
  const ISchedulingRule::Pointer & sptr_testRule = m_NullRule;
  poco_assert(sptr_rule->Contains(sptr_rule));
  poco_assert(!sptr_rule->Contains(sptr_testRule));
  poco_assert(sptr_rule->IsConflicting(sptr_rule));
  poco_assert(!sptr_rule->IsConflicting(sptr_testRule));
}

IProgressMonitor::Pointer JobManager::CreateMonitor(const InternalJob::Pointer & job)
{
  if (const ProgressProvider::Pointer provider = GetProgressProvider())
  {
    if (const IProgressMonitor::Pointer monitor = provider->CreateMonitor(AsJob(job)))
    {
      return monitor;
    }
  }
  return NullProgressMonitor::New();
}

IProgressMonitor::Pointer JobManager::MonitorFor(const IProgressMonitor::Pointer & monitor)
{
  IProgressMonitor::Pointer result = monitor;
  // A null monitor and one that shows nothing are treated alike: the provider's default takes
  // their place if there is one. The caller never gets null.
  if (!monitor || monitor.Cast<NullProgressMonitor>())
  {
    if (const ProgressProvider::Pointer provider = GetProgressProvider())
    {
      result = provider->GetDefaultMonitor();
    }
  }
  return result ? result : IProgressMonitor::Pointer(NullProgressMonitor::New());
}

ProgressProvider::Pointer JobManager::GetProgressProvider() const
{
  if (!m_HasProvider.load())
  {
    return nullptr; // the usual case, without the lock every starting job would take
  }
  std::lock_guard<std::mutex> lock(m_ProviderMutex);
  return m_Provider;
}

bool JobManager::ShouldReschedule(const InternalJob::Pointer & job)
{
  // EndJob asks this before it sends the done event, so an exception must not get out. It is
  // logged and counts as a no.
  try
  {
    return job->ShouldSchedule();
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR("Sylvar") << job->ToString() << " is not scheduled again: ShouldSchedule failed: " << ExceptionText(exception);
  }
  catch (...)
  {
    LUM_ERROR("Sylvar") << job->ToString() << " is not scheduled again: ShouldSchedule failed";
  }
  return false;
}

void JobManager::UpdateHints()
{
  // SleepHint reads these two values without the lock, so they must be stored again after every
  // change to either queue.
  m_HasWaitingJobs.store(!m_Waiting->IsEmpty());
  m_NextDueTime.store(m_Sleeping->FrontStartTime());
}

Poco::Int64 JobManager::DelayFor(int priority)
{
  switch (priority)
  {
    case Job::INTERACTIVE:
      return 0;
    case Job::SHORT:
      return 50;
    case Job::LONG:
      return 100;
    case Job::BUILD:
      return 500;
    case Job::DECORATE:
      return 1000;
    default:
      return 0;
  }
}

} // namespace sylv
