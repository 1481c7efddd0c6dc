/*
 * Runs the loop of a pool thread: StartJob hands over a job, Run yields a status and EndJob
 * reports it, until StartJob returns null or a call outside Run throws. What Run throws becomes an
 * error status, so a failing job does not end its worker.
 */
#include "sylvWorker.h"

#include "sylvJobFailure.h"
#include "sylvWorkerPool.h"

#include "lumlog.h"

#include <stdexcept>
#include <string>

#ifdef __linux__
#include <pthread.h>
#endif

namespace sylv
{

std::atomic<int> Worker::m_nextWorkerNumber{ 0 };

Worker::JobRunnable::JobRunnable(Worker * worker)
  : m_Worker(worker)
{
}

void Worker::JobRunnable::run()
{
  Worker * const self = m_Worker;
#ifdef __linux__
  // The thread's name also for debuggers and process lists (at most 15 characters there).
  pthread_setname_np(pthread_self(), self->getName().substr(0, 15).c_str());
#endif
  self->setPriority(Poco::Thread::PRIO_NORMAL);
  // The strong reference keeps the pool alive while the loop uses it; if the pool is already gone,
  // the loop is skipped.
  WorkerPool::Pointer pool = self->m_Pool.Lock();
  try
  {
    while (pool)
    {
      self->m_CurrentJob = pool->StartJob(self);
      const Job::Pointer job = self->m_CurrentJob;
      if (!job)
      {
        break;
      }
      IStatus::Pointer result;
      job->SetThread(self);
      // Set around Run alone, because the pool samples this thread's processor time for stalls
      // only while the flag is up.
      self->m_RunningJob.store(true);
      try
      {
        result = job->Run(job->GetProgressMonitor());
      }
      catch (const std::exception & exception)
      {
        result = HandleException(job, exception);
      }
      catch (...)
      {
        result = HandleException(job, std::runtime_error("unknown exception"));
      }
      self->m_RunningJob.store(false);
      if (!result)
      {
        // EndJob and the severity test below need a status, so a null result is treated like a
        // throw.
        result = HandleException(job, std::runtime_error("NullPointerException"));
      }
      pool->EndJob(job, result);
      if (result->GetSeverity() & (IStatus::WARNING_TYPE | IStatus::ERROR_TYPE))
      {
        LUM_ERROR("Sylvar") << " Status after executing the job : " << result->ToString();
      }
      self->m_CurrentJob = nullptr;
      self->setPriority(Poco::Thread::PRIO_NORMAL);
    }
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR("Sylvar") << "A worker of the job manager ends after an error: " << ExceptionText(exception);
  }
  catch (...)
  {
    LUM_ERROR("Sylvar") << "A worker of the job manager ends after an unknown error";
  }
  self->m_RunningJob.store(false);
  self->m_CurrentJob = nullptr;
  if (pool)
  {
    pool->EndWorker(self);
  }
  pool = nullptr;
  // Set after EndWorker, because JoinFinished joins a finished worker while holding the pool's
  // lock, which EndWorker needs; an earlier flag could deadlock.
  self->m_Finished.store(true);
}

Worker::Worker(const WeakPointer<WorkerPool> & pool)
  : Poco::Thread("Worker-" + std::to_string(m_nextWorkerNumber.fetch_add(1)))
  , m_Runnable(this)
  , m_Pool(pool)
{
}

Worker::~Worker() = default;

void Worker::Start()
{
  Poco::Thread::start(m_Runnable);
}

IStatus::Pointer Worker::HandleException(const Job::Pointer & job, const std::exception & exception)
{
  return JobFailureStatus(job->GetName(), ExceptionText(exception));
}

} // namespace sylv
