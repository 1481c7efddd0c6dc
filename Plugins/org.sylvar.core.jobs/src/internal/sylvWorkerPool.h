#ifndef sylvWorkerPool_h
#define sylvWorkerPool_h

#include "sylvJob.h"
#include "sylvWorker.h"

#include <Poco/Timestamp.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace sylv
{

class JobManager;

/** How a worker pool behaves; the defaults are the job manager's. */
struct WorkerPoolSettings
{
  /** False: no worker ever starts (tests that drive a manager by hand). */
  bool startsWorkers = true;
  /** The longest single wait of an idle worker. */
  long longestWaitMilliseconds = 60000;
  /** How long a worker idles before it may end. */
  Poco::Timestamp::TimeDiff idleLimitMicroseconds = 60000;
  /** Workers that may compute at once; 0: twice the number of cores. */
  int workerLimit = 0;
  /** How often the watcher looks at a saturated pool. */
  long watchIntervalMilliseconds = 20;
};

/** The worker threads of one job manager. Workers start when work comes and none is free, park
 *  on a condition variable when there is nothing to do (at most BEST_BEFORE milliseconds per
 *  wait, less when a sleeping job is due sooner) and end after idling past BEST_BEFORE
 *  microseconds while more than MIN_THREADS other workers are idle.
 *
 *  The number of workers is held at a limit (twice the number of cores) as long as they compute;
 *  a watcher thread, which runs only while that many workers are busy and work waits, lets one
 *  more worker start for each worker that has used almost no processor time since its last look
 *  (a job that waits for the network or for another job), so that such jobs cannot starve the
 *  queue.
 *
 *  Locking: the pool's own mutex guards its counters and lists. The job manager may call the pool
 *  while holding the manager's lock; the pool never calls the manager while holding its own
 *  (IsActive, which takes no lock, aside). Shutdown wakes every worker and joins all threads. */
class WorkerPool : public Object
{
public:
  sylvObjectMacro(sylv::WorkerPool)

    static constexpr int MIN_THREADS = 1;
  /** The longest single wait of an idle worker in milliseconds, and the idle time after which a
   *  worker may end in microseconds. */
  static constexpr long BEST_BEFORE = 60000;

  using Settings = WorkerPoolSettings;

  WorkerPool(JobManager * manager, const Settings & settings = Settings());
  ~WorkerPool() override;

  /** A job became runnable: wake a parked worker, or start one (or the watcher) when all are
   *  busy. While a woken worker has not yet looked, nobody else is woken: that worker wakes the
   *  next one when it starts a job and more work is ready or a wake-up was passed by. */
  void JobQueued();
  /** The next job for a worker, after waiting for one; null tells the worker to end. */
  Job::Pointer StartJob(Worker * worker);
  /** A worker ran a job: tell the manager. */
  void EndJob(const Job::Pointer & job, const IStatus::Pointer & result);
  /** Takes a worker out of the pool (it is joined later); nothing for a worker no longer in it. */
  void EndWorker(Worker * worker);
  /** Wakes every worker, lets them end (a running job first ends) and joins the threads. A
   *  worker that calls this from its own job is not joined. */
  void Shutdown();

  int GetThreadCount() const;
  /** The most workers that were in the pool at once. */
  int GetPeakThreadCount() const;
  int GetBusyCount() const;
  int GetSleepingCount() const;
  int GetWorkerLimit() const { return m_WorkerLimit; }

private:
  using Lock = std::unique_lock<std::mutex>;

  void AddWorker(Lock & lock);
  bool Remove(Worker * worker);
  void IncrementBusyThreads() { m_BusyCount.fetch_add(1); }
  void DecrementBusyThreads() { m_BusyCount.fetch_sub(1); }
  /** Whether JobQueued has anything to do that needs the lock. */
  bool NeedsLock() const;
  /** Wakes a parked worker, or starts a worker or the watcher when every worker is busy. May
   *  release the lock. */
  void ServeQueued(Lock & lock);
  /** Parks the worker, unless JobQueued was called since it read `queued` (the work announced
   *  then may have come after the worker last looked). */
  void Sleep(Poco::Timestamp::TimeDiff microseconds, Poco::UInt64 queued);
  void JoinFinished();
  void StartWatcher();
  void Watch();
  int CountStalledWorkers(std::unordered_map<const Worker *, std::pair<Poco::Int64, Poco::Int64>> & samples);

  // The mutex guards the lists, the wake-ups, the watcher and every change of the counts but the
  // busy count; the counts are atomic so that the frequent calls (JobQueued, a worker starting or
  // ending a job) can read them, and mostly need no lock. JobQueued counts its calls before it
  // reads the sleeping count, and a parking worker counts itself sleeping before it reads the
  // calls: so either the worker sees the call and looks again, or the call sees the worker and
  // wakes it.
  mutable std::mutex m_Mutex;
  std::condition_variable m_WorkAvailable; // parked workers wait here
  std::condition_variable m_WatchWait;     // the watcher waits here
  JobManager * const m_Manager;
  const Settings m_Settings;
  const int m_WorkerLimit;

  std::atomic<int> m_ThreadCount{ 0 };
  std::atomic<int> m_SleepingCount{ 0 }; // parked and not yet woken
  std::vector<Worker::Pointer> m_Workers;
  std::vector<Worker::Pointer> m_Ended;      // ended or ending, not yet joined
  std::atomic<int> m_BusyCount{ 0 };         // looking for work or running a job
  std::atomic<int> m_WakeUps{ 0 };           // wake-ups given and not yet taken by a parked worker
  std::atomic<bool> m_WakeUpPassed{ false }; // a JobQueued call woke nobody, since a wake-up was pending
  int m_PeakThreadCount = 0;
  std::atomic<bool> m_ShuttingDown{ false };

  std::atomic<int> m_Compensation{ 0 };         // workers allowed above the limit for stalled ones
  std::atomic<Poco::UInt64> m_QueuedCount{ 0 }; // JobQueued calls so far
  std::atomic<bool> m_Watching{ false };
  std::unique_ptr<Poco::Thread> m_Watcher;
};

} // namespace sylv

#endif
