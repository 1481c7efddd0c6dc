/*
 * Implements the record that the job manager keeps for each job. State and flags share one atomic
 * word, changed without a lock, while name, result, rule and monitor go through the job's field
 * lock. The queue links have no protection of their own, so AddLast, Remove and IsConflicting rely
 * on the manager's lock being held.
 */
#include "sylvInternalJob.h"

#include "sylvJobExceptions.h"
#include "sylvJobListeners.h"
#include "sylvJobManager.h"

namespace sylv
{

std::atomic<int> InternalJob::nextJobNumber{ 0 };

JobManager * const InternalJob::ptr_manager = JobManager::GetInstance();

InternalJob::InternalJob(const QString & name, JobManager * manager)
  : m_JobNumber(nextJobNumber.fetch_add(1))
  , m_Name(name)
  , m_StartTime(Poco::Timestamp().epochMicroseconds())
  , m_Manager(manager)
{
  m_Listeners.SetExceptionHandler(JobListeners::SharedExceptionHandler());
}

InternalJob::~InternalJob() = default;

QString InternalJob::ToString() const
{
  return GetName() + QLatin1Char('(') + QString::number(m_JobNumber) + QLatin1Char(')');
}

bool InternalJob::operator==(const Object * other) const
{
  const auto * job = dynamic_cast<const InternalJob *>(other);
  return job && job->m_StartTime.load() >= m_StartTime.load();
}

bool InternalJob::BelongsTo(Object::Pointer)
{
  return false;
}

void InternalJob::Canceling() {}

bool InternalJob::ShouldSchedule()
{
  return true;
}

QString InternalJob::GetName() const
{
  std::lock_guard<std::mutex> lock(m_FieldMutex);
  return m_Name;
}

void InternalJob::SetName(const QString & name)
{
  std::lock_guard<std::mutex> lock(m_FieldMutex);
  m_Name = name;
}

IStatus::Pointer InternalJob::GetResult() const
{
  std::lock_guard<std::mutex> lock(m_FieldMutex);
  return m_Result;
}

ISchedulingRule::Pointer InternalJob::GetRule() const
{
  std::lock_guard<std::mutex> lock(m_FieldMutex);
  return m_Rule;
}

IProgressMonitor::Pointer InternalJob::GetProgressMonitor() const
{
  std::lock_guard<std::mutex> lock(m_FieldMutex);
  return m_Monitor;
}

void InternalJob::SetUser(bool value)
{
  // The check and the change are one step, so that a concurrent Schedule cannot come between.
  int flags = m_Flags.load();
  // A failed exchange reloads the flags, so the state is tested again before each new try. For an
  // idle system job, setting the user flag turns 0x100 into 0x300.
  do
  {
    if ((flags & M_STATE) != NONE)
    {
      throw IllegalStateException();
    }
  } while (!m_Flags.compare_exchange_weak(flags, value ? (flags | M_USER) : (flags & ~M_USER)));
}

int InternalJob::GetState() const
{
  // One read gives one snapshot, so a state change during the switch cannot mix two answers.
  const int state = InternalGetState();
  switch (state)
  {
    case BLOCKED:
    case ABOUT_TO_SCHEDULE:
      return WAITING;
    case ABOUT_TO_RUN:
      return RUNNING;
    default:
      return state;
  }
}

void InternalJob::InternalSetState(int state)
{
  // The loop keeps flag bits that another thread sets meanwhile: a waiting user job (0x202) that
  // becomes RUNNING ends as 0x204.
  int flags = m_Flags.load();
  while (!m_Flags.compare_exchange_weak(flags, (flags & ~M_STATE) | (state & M_STATE)))
  {
  }
}

void InternalJob::InternalSetRule(const ISchedulingRule::Pointer & rule)
{
  // Must be declared before the lock: locals are destroyed in reverse order, so the old rule's
  // destructor runs with the mutex already free. The two setters below depend on the same order.
  ISchedulingRule::Pointer previous;
  std::lock_guard<std::mutex> lock(m_FieldMutex);
  previous = m_Rule; // released after the lock, in case this was its last reference
  m_Rule = rule;
}

void InternalJob::SetProgressMonitor(const IProgressMonitor::Pointer & monitor)
{
  IProgressMonitor::Pointer previous;
  std::lock_guard<std::mutex> lock(m_FieldMutex);
  previous = m_Monitor;
  m_Monitor = monitor;
}

void InternalJob::SetResult(const IStatus::Pointer & result)
{
  IStatus::Pointer previous;
  std::lock_guard<std::mutex> lock(m_FieldMutex);
  previous = m_Result;
  m_Result = result;
}

void InternalJob::AddLast(const InternalJob::Pointer & entry)
{
  // The chain must end in null for this walk to stop. If this job is followed by B alone, B's
  // previous link becomes the entry and the entry's next link becomes B. The entry thereby keeps B
  // alive, but nothing here keeps the entry alive, so its owner must hold a reference.
  InternalJob * last = this;
  while (last->m_Previous)
  {
    last = last->m_Previous;
  }
  last->m_Previous = entry.GetPointer();
  entry->m_Next = last;
  entry->m_Previous = nullptr;
}

InternalJob::Pointer InternalJob::Remove()
{
  // The counted link from the job behind may be the last reference to this one, so it is held here
  // before that link is redirected.
  const InternalJob::Pointer self(this);
  if (m_Next)
  {
    m_Next->m_Previous = m_Previous;
  }
  if (m_Previous)
  {
    m_Previous->m_Next = m_Next;
  }
  // Cleared links make a second Remove harmless to the former neighbours.
  m_Previous = nullptr;
  m_Next = nullptr;
  return self;
}

bool InternalJob::IsConflicting(const InternalJob * other) const
{
  // Under the manager's lock, which every change of a rule holds.
  const ISchedulingRule::Pointer & mine = InternalGetRule();
  const ISchedulingRule::Pointer & theirs = other->InternalGetRule();
  return mine && theirs && theirs->IsConflicting(mine);
}

void InternalJob::SetFlag(int flag, bool value)
{
  if (value)
  {
    m_Flags.fetch_or(flag);
  }
  else
  {
    m_Flags.fetch_and(~flag);
  }
}

} // namespace sylv
