/*
 * Passes a job's operations on to the manager that was set at construction; GetJobManager alone
 * answers with the process's one. The calls wrap this in a counted Pointer, so a job must already
 * be held by one before they are used. Schedule asks ShouldSchedule first and does nothing,
 * without an error, when the answer is false.
 */
#include "sylvJob.h"

#include "sylvJobExceptions.h"
#include "sylvJobManager.h"
#include "sylvStatus.h"

namespace sylv
{

// EndJob compares addresses, so Run must return this very object; another Status with the same
// fields would end the job.
const IStatus::Pointer Job::ASYNC_FINISH(new Status(IStatus::OK_TYPE, JobManager::PI_JOBS(), 1, QString(),
                                                    Status::SourceLocation(QStringLiteral(__FILE__), QString(), __LINE__)));

Job::Job(const QString & name)
  : InternalJob(name, JobManager::GetInstance())
{
}

Job::Job(const QString & name, JobManager * manager)
  : InternalJob(name, manager)
{
}

Job::~Job() = default;

IJobManager * Job::GetJobManager()
{
  return JobManager::GetInstance();
}

void Job::SetPriority(int priority)
{
  switch (priority)
  {
    case INTERACTIVE:
    case SHORT:
    case LONG:
    case BUILD:
    case DECORATE:
      GetManager()->SetPriority(Job::Pointer(this), priority);
      return;
    default:
      throw IllegalArgumentException(priority);
  }
}

void Job::SetRule(const ISchedulingRule::Pointer & rule)
{
  GetManager()->SetRule(Job::Pointer(this), rule);
}

bool Job::IsBlocking()
{
  return GetManager()->IsBlocking(Job::Pointer(this));
}

bool Job::Cancel()
{
  return GetManager()->Cancel(Job::Pointer(this));
}

void Job::Done(const IStatus::Pointer & result)
{
  GetManager()->EndJob(Job::Pointer(this), result, true);
}

void Job::Schedule()
{
  Schedule(0);
}

void Job::Schedule(Poco::Int64 delay)
{
  if (ShouldSchedule())
  {
    GetManager()->Schedule(Job::Pointer(this), delay, false);
  }
}

bool Job::Sleep()
{
  return GetManager()->Sleep(Job::Pointer(this));
}

void Job::WakeUp()
{
  WakeUp(0);
}

void Job::WakeUp(Poco::Int64 delay)
{
  GetManager()->WakeUp(Job::Pointer(this), delay);
}

void Job::SetProgressGroup(const IProgressMonitor::Pointer & group, int ticks)
{
  const IProgressMonitor::Pointer monitor = GetManager()->CreateMonitor(Job::Pointer(this), group, ticks);
  // Null means the job was no longer in state NONE; it then keeps the monitor it has.
  if (monitor)
  {
    SetProgressMonitor(monitor);
  }
}

bool Job::ShouldRun()
{
  return true;
}

} // namespace sylv
