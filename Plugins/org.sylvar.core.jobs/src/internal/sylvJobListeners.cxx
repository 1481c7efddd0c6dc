#include "sylvJobListeners.h"

#include "sylvJob.h"
#include "sylvJobChangeEvent.h"
#include "sylvJobExceptions.h"
#include "sylvJobFailure.h"
#include "sylvJobManager.h"

#include "lumlog.h"

namespace sylv
{

// The six kinds of events, each on its own message of a multiplexer. Each notifier owns its own,
// so that they live exactly as long as the manager that notifies.

class AboutToRunDoit : public JobListeners::IListenerDoit
{
public:
  const IJobChangeListener::Events::EventType & Message(const IJobChangeListener::Events & events) const override
  {
    return events.jobAboutToRun;
  }
};

class AwakeDoit : public JobListeners::IListenerDoit
{
public:
  const IJobChangeListener::Events::EventType & Message(const IJobChangeListener::Events & events) const override
  {
    return events.jobAwake;
  }
};

class DoneDoit : public JobListeners::IListenerDoit
{
public:
  const IJobChangeListener::Events::EventType & Message(const IJobChangeListener::Events & events) const override
  {
    return events.jobDone;
  }
};

class RunningDoit : public JobListeners::IListenerDoit
{
public:
  const IJobChangeListener::Events::EventType & Message(const IJobChangeListener::Events & events) const override
  {
    return events.jobRunning;
  }
};

class ScheduledDoit : public JobListeners::IListenerDoit
{
public:
  const IJobChangeListener::Events::EventType & Message(const IJobChangeListener::Events & events) const override
  {
    return events.jobScheduled;
  }
};

class SleepingDoit : public JobListeners::IListenerDoit
{
public:
  const IJobChangeListener::Events::EventType & Message(const IJobChangeListener::Events & events) const override
  {
    return events.jobSleeping;
  }
};

void JobListeners::ExceptionHandler::HandleException(const std::exception & exception) const
{
  JobListeners::HandleException(exception);
}

AbstractExceptionHandler * JobListeners::ExceptionHandler::Clone() const
{
  return new ExceptionHandler();
}

const std::shared_ptr<const AbstractExceptionHandler> & JobListeners::SharedExceptionHandler()
{
  // One handler for the whole process, held without a reference count (an alias of an empty
  // owner): every job copies it six times, and counting would make all threads that make and
  // free jobs write to one shared counter. Never destroyed: jobs may outlive static objects.
  static const auto * shared = new std::shared_ptr<const AbstractExceptionHandler>(std::shared_ptr<void>(),
                                                                                   new ExceptionHandler());
  return *shared;
}

JobListeners::JobListeners()
  : m_AboutToRun(new AboutToRunDoit())
  , m_Awake(new AwakeDoit())
  , m_Done(new DoneDoit())
  , m_Running(new RunningDoit())
  , m_Scheduled(new ScheduledDoit())
  , m_Sleeping(new SleepingDoit())
{
  global.SetExceptionHandler(SharedExceptionHandler());
}

void JobListeners::AddGlobalListener(IJobChangeListener * listener)
{
  m_HadGlobalListeners.store(true);
  global.AddListener(listener);
}

void JobListeners::RemoveGlobalListener(IJobChangeListener * listener)
{
  global.RemoveListener(listener);
}

void JobListeners::AboutToRun(const InternalJob::Pointer & job)
{
  DoNotify(*m_AboutToRun, job, nullptr, -1, false);
}

void JobListeners::Awake(const InternalJob::Pointer & job)
{
  DoNotify(*m_Awake, job, nullptr, -1, false);
}

void JobListeners::Done(const InternalJob::Pointer & job, const IStatus::Pointer & result, bool reschedule)
{
  DoNotify(*m_Done, job, result, -1, reschedule);
}

void JobListeners::Running(const InternalJob::Pointer & job)
{
  DoNotify(*m_Running, job, nullptr, -1, false);
}

void JobListeners::Scheduled(const InternalJob::Pointer & job, Poco::Int64 delay, bool reschedule)
{
  DoNotify(*m_Scheduled, job, nullptr, delay, reschedule);
}

void JobListeners::Sleeping(const InternalJob::Pointer & job)
{
  DoNotify(*m_Sleeping, job, nullptr, -1, false);
}

void JobListeners::HandleException(const std::exception & exception)
{
  if (dynamic_cast<const OperationCanceledException *>(&exception))
  {
    return;
  }
  LUM_ERROR("Sylvar") << "Problems occurred when invoking code from plug-in: " << JobManager::PI_JOBS() << " ("
                      << ExceptionText(exception) << ")";
}

bool JobListeners::ListensToScheduled(const InternalJob::Pointer & job) const
{
  return Listens(*m_Scheduled, job);
}

bool JobListeners::Listens(const IListenerDoit & doit, const InternalJob::Pointer & job) const
{
  return (m_HadGlobalListeners.load() && doit.Message(global).HasListeners()) ||
         doit.Message(job->GetListeners()).HasListeners();
}

void JobListeners::DoNotify(const IListenerDoit & doit, const InternalJob::Pointer & job, const IStatus::Pointer & result,
                            Poco::Int64 delay, bool reschedule)
{
  if (!Listens(doit, job))
  {
    return; // nobody listens: spare the event
  }
  const IJobChangeListener::Events & own = job->GetListeners();
  SmartPointer<JobChangeEvent> event(new JobChangeEvent());
  // Only sylv::Job objects are ever scheduled (the other job records are queue heads).
  event->job = Job::Pointer(static_cast<Job *>(job.GetPointer()));
  event->result = result;
  event->delay = delay;
  event->reschedule = reschedule;
  const IJobChangeEvent::ConstPointer constEvent(event.GetPointer());
  doit.Notify(global, constEvent);
  doit.Notify(own, constEvent);
}

} // namespace sylv
