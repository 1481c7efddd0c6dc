#ifndef sylvWorker_h
#define sylvWorker_h

#include "sylvJob.h"

#include <Poco/Runnable.h>
#include <Poco/Thread.h>

#include <atomic>

namespace sylv
{

class WorkerPool;

/** One worker thread of the pool, named "Worker-" and a number counted over the process. Its
 *  loop asks the pool for a job, runs it, reports the result and asks again, until the pool
 *  has no more work for it. The pool joins the thread; the worker never deletes itself. */
class Worker : public Object, public Poco::Thread
{
public:
  sylvObjectMacro(sylv::Worker)

    /** The loop the thread runs. */
    class JobRunnable : public Poco::Runnable
  {
  public:
    explicit JobRunnable(Worker * worker);
    void run() override;

  private:
    Worker * m_Worker;
  };

  explicit Worker(const WeakPointer<WorkerPool> & pool);
  ~Worker() override;

  /** Starts the thread on the loop. */
  void Start();
  /** Whether the worker is inside a job's Run now. */
  bool IsRunningJob() const { return m_RunningJob.load(); }
  /** Whether the loop has returned (the thread is about to end and can be joined at once). */
  bool HasFinished() const { return m_Finished.load(); }

  /** The error status of a job whose Run threw or returned nothing. */
  static IStatus::Pointer HandleException(const Job::Pointer & job, const std::exception & exception);

private:
  static std::atomic<int> m_nextWorkerNumber;

  JobRunnable m_Runnable;
  WeakPointer<WorkerPool> m_Pool;
  Job::Pointer m_CurrentJob; // touched only by the worker's own thread
  std::atomic<bool> m_RunningJob{ false };
  std::atomic<bool> m_Finished{ false };
};

} // namespace sylv

#endif
