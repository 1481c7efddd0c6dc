#include "sylvWorkerPool.h"

#include "sylvJobFailure.h"
#include "sylvJobManager.h"

#include "lumlog.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace sylv
{

namespace
{

int DefaultWorkerLimit()
{
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(2, 2 * std::max(1, cores));
}

/** Processor time a thread has used, in nanoseconds; -1 when it cannot be read. */
Poco::Int64 ThreadCpuNanoseconds(Poco::Thread & thread)
{
  clockid_t clock;
  timespec time;
  if (pthread_getcpuclockid(thread.tid(), &clock) != 0 || clock_gettime(clock, &time) != 0)
  {
    return -1;
  }
  return static_cast<Poco::Int64>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

Poco::Int64 MonotonicNanoseconds()
{
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

WorkerPool::WorkerPool(JobManager * manager, const Settings & settings)
  : m_Manager(manager)
  , m_Settings(settings)
  , m_WorkerLimit(settings.workerLimit > 0 ? settings.workerLimit : DefaultWorkerLimit())
{
  m_Workers.reserve(10);
}

WorkerPool::~WorkerPool()
{
  Shutdown();
}

void WorkerPool::JobQueued()
{
  if (!m_Settings.startsWorkers)
  {
    return;
  }
  m_QueuedCount.fetch_add(1);
  if (m_ShuttingDown.load())
  {
    return;
  }
  if (m_SleepingCount.load() > 0 && m_WakeUps.load() > 0)
  {
    m_WakeUpPassed.store(true); // see ServeQueued
    return;
  }
  if (NeedsLock())
  {
    Lock lock(m_Mutex);
    ServeQueued(lock);
  }
}

void WorkerPool::ServeQueued(Lock & lock)
{
  if (m_ShuttingDown.load())
  {
    return;
  }
  JoinFinished();
  if (m_WakeUps > 0)
  {
    // A worker woken for earlier work has not yet looked: it takes this work or, when it starts a
    // job and more work is ready (or a wake-up was passed by, which may have been for a sleeping
    // job due sooner than the parked workers know), wakes the next worker itself (StartJob).
    // Waking workers one after the other spares the scheduling thread a system call per job.
    m_WakeUpPassed.store(true);
    return;
  }
  if (m_SleepingCount.load() > 0)
  {
    // Hand the wake-up to one parked worker and count it busy at once.
    m_SleepingCount.fetch_sub(1);
    ++m_WakeUps;
    IncrementBusyThreads();
    lock.unlock(); // the woken worker needs the lock at once
    m_WorkAvailable.notify_one();
    return;
  }
  if (m_BusyCount.load() >= m_ThreadCount.load())
  {
    if (m_ThreadCount.load() < m_WorkerLimit + m_Compensation.load())
    {
      AddWorker(lock);
    }
    else if (!m_Watching.load())
    {
      StartWatcher();
    }
  }
}

bool WorkerPool::NeedsLock() const
{
  if (m_SleepingCount.load() > 0)
  {
    return true; // a worker to wake
  }
  const int threads = m_ThreadCount.load();
  if (m_BusyCount.load() < threads)
  {
    return false; // a worker between two jobs looks again
  }
  return threads < m_WorkerLimit + m_Compensation.load() || !m_Watching.load(); // a worker or the watcher to start
}

Job::Pointer WorkerPool::StartJob(Worker * worker)
{
  if (!m_Manager->IsActive() || m_ShuttingDown.load())
  {
    Lock lock(m_Mutex);
    Remove(worker);
    return nullptr;
  }
  IncrementBusyThreads();
  Job::Pointer job;
  try
  {
    // Work queued after a look that found none calls JobQueued later, which changes this count:
    // a worker about to park then looks again instead of missing it.
    Poco::UInt64 queued = m_QueuedCount.load();
    job = m_Manager->StartJob();
    const Poco::Timestamp idleStart;
    while (m_Manager->IsActive() && !job)
    {
      const Poco::Int64 hint = m_Manager->SleepHint();
      if (hint > 0)
      {
        Sleep(std::min<Poco::Int64>(hint, Poco::Int64(m_Settings.longestWaitMilliseconds) * 1000), queued);
      }
      queued = m_QueuedCount.load();
      job = m_Manager->StartJob();
      if (!job && idleStart.elapsed() > m_Settings.idleLimitMicroseconds)
      {
        Lock lock(m_Mutex);
        if (m_ThreadCount.load() - m_BusyCount.load() > MIN_THREADS)
        {
          Remove(worker);
          DecrementBusyThreads();
          if (m_QueuedCount.load() != queued)
          {
            ServeQueued(lock); // work came since the last look: hand it on before going
          }
          return nullptr;
        }
      }
    }
    if (job && (m_Manager->SleepHint() <= 0 || m_WakeUpPassed.exchange(false)))
    {
      JobQueued(); // more work is ready (or may be due soon): let another worker see to it
    }
  }
  catch (const std::exception & exception)
  {
    LUM_ERROR("Sylvar") << "A worker of the job manager could not get work: " << ExceptionText(exception);
    DecrementBusyThreads();
    return job;
  }
  if (!job)
  {
    DecrementBusyThreads();
  }
  return job;
}

void WorkerPool::EndJob(const Job::Pointer & job, const IStatus::Pointer & result)
{
  DecrementBusyThreads();
  m_Manager->EndJob(job, result, true);
}

void WorkerPool::EndWorker(Worker * worker)
{
  Lock lock(m_Mutex);
  Remove(worker);
}

void WorkerPool::Shutdown()
{
  std::vector<Worker::Pointer> workers;
  std::unique_ptr<Poco::Thread> watcher;
  {
    Lock lock(m_Mutex);
    m_ShuttingDown.store(true);
    m_WorkAvailable.notify_all();
    m_WatchWait.notify_all();
    workers = m_Workers;
    workers.insert(workers.end(), m_Ended.begin(), m_Ended.end());
    watcher = std::move(m_Watcher);
  }
  Poco::Thread * const current = Poco::Thread::current();
  std::vector<Worker::Pointer> joined;
  for (const Worker::Pointer & worker : workers)
  {
    if (static_cast<Poco::Thread *>(worker.GetPointer()) != current)
    {
      worker->join();
      joined.push_back(worker);
    }
  }
  if (watcher && watcher.get() != current)
  {
    watcher->join();
  }
  Lock lock(m_Mutex);
  for (const Worker::Pointer & worker : joined)
  {
    m_Ended.erase(std::remove(m_Ended.begin(), m_Ended.end(), worker), m_Ended.end());
  }
}

int WorkerPool::GetThreadCount() const
{
  return m_ThreadCount.load();
}

int WorkerPool::GetPeakThreadCount() const
{
  Lock lock(m_Mutex);
  return m_PeakThreadCount;
}

int WorkerPool::GetBusyCount() const
{
  return m_BusyCount.load();
}

int WorkerPool::GetSleepingCount() const
{
  return m_SleepingCount.load();
}

void WorkerPool::AddWorker(Lock &)
{
  const Worker::Pointer worker(new Worker(WeakPointer<WorkerPool>(WorkerPool::Pointer(this))));
  m_Workers.push_back(worker);
  m_ThreadCount.fetch_add(1);
  try
  {
    worker->Start();
  }
  catch (const std::exception & exception)
  {
    m_Workers.pop_back();
    m_ThreadCount.fetch_sub(1);
    LUM_ERROR("Sylvar") << "The job manager could not start a worker thread: " << ExceptionText(exception);
    return;
  }
  m_PeakThreadCount = std::max(m_PeakThreadCount, m_ThreadCount.load());
}

bool WorkerPool::Remove(Worker * worker)
{
  const auto it = std::find_if(m_Workers.begin(), m_Workers.end(),
                               [worker](const Worker::Pointer & each) { return each.GetPointer() == worker; });
  if (it == m_Workers.end())
  {
    return false;
  }
  m_Ended.push_back(*it); // joined later, by JobQueued or Shutdown
  m_Workers.erase(it);
  m_ThreadCount.fetch_sub(1);
  return true;
}

void WorkerPool::Sleep(Poco::Timestamp::TimeDiff microseconds, Poco::UInt64 queued)
{
  Lock lock(m_Mutex);
  if (m_ShuttingDown.load())
  {
    return;
  }
  m_SleepingCount.fetch_add(1); // before the look at the calls: see the class's comment
  DecrementBusyThreads();
  if (m_QueuedCount.load() == queued)
  {
    const bool woken = m_WorkAvailable.wait_for(lock, std::chrono::microseconds(microseconds),
                                                [this] { return m_WakeUps > 0 || m_ShuttingDown.load(); });
    if (woken && m_WakeUps > 0)
    {
      --m_WakeUps; // JobQueued has already counted this worker busy again
      return;
    }
  }
  m_SleepingCount.fetch_sub(1);
  IncrementBusyThreads();
}

void WorkerPool::JoinFinished()
{
  for (auto it = m_Ended.begin(); it != m_Ended.end();)
  {
    if ((*it)->HasFinished())
    {
      (*it)->join(); // its loop has returned: this only waits for the thread to exit
      it = m_Ended.erase(it);
    }
    else
    {
      ++it;
    }
  }
}

void WorkerPool::StartWatcher()
{
  if (m_Watcher)
  {
    m_Watcher->join(); // the last watcher has decided to end; it takes no lock any more
  }
  m_Watcher.reset(new Poco::Thread("Worker-Watcher"));
  m_Watching.store(true);
  try
  {
    m_Watcher->startFunc([this] { Watch(); });
  }
  catch (const std::exception & exception)
  {
    m_Watching.store(false);
    m_Watcher.reset();
    LUM_ERROR("Sylvar") << "The job manager could not start its watcher thread: " << ExceptionText(exception);
  }
}

void WorkerPool::Watch()
{
  std::unordered_map<const Worker *, std::pair<Poco::Int64, Poco::Int64>> samples;
  Lock lock(m_Mutex);
  while (!m_ShuttingDown.load())
  {
    m_WatchWait.wait_for(lock, std::chrono::milliseconds(m_Settings.watchIntervalMilliseconds),
                         [this] { return m_ShuttingDown.load(); });
    if (m_ShuttingDown.load())
    {
      break;
    }
    const Poco::UInt64 queued = m_QueuedCount;
    lock.unlock();
    const Poco::Int64 hint = m_Manager->SleepHint();
    lock.lock();
    // Ends when a parked worker looks after what comes due, or when nothing is known to come. It
    // says so first and then looks at the calls once more: a JobQueued call either sees the
    // watcher gone (and starts another) or is seen here.
    m_Watching.store(false);
    if (m_ShuttingDown.load() || m_SleepingCount.load() > 0 ||
        (hint == InternalJob::T_INFINITE && queued == m_QueuedCount.load()))
    {
      break;
    }
    m_Watching.store(true);
    m_Compensation.store(CountStalledWorkers(samples));
    if (hint <= 0 && m_BusyCount.load() >= m_ThreadCount.load() &&
        m_ThreadCount.load() < m_WorkerLimit + m_Compensation.load())
    {
      AddWorker(lock);
    }
  }
  m_Compensation.store(0);
  m_Watching.store(false);
}

int WorkerPool::CountStalledWorkers(std::unordered_map<const Worker *, std::pair<Poco::Int64, Poco::Int64>> & samples)
{
  // A worker inside a job that has used less than a tenth of the wall time since the last look
  // waits for something; it does not compute.
  const Poco::Int64 now = MonotonicNanoseconds();
  std::unordered_map<const Worker *, std::pair<Poco::Int64, Poco::Int64>> next;
  int stalled = 0;
  for (const Worker::Pointer & worker : m_Workers)
  {
    if (!worker->IsRunningJob())
    {
      continue;
    }
    const Poco::Int64 cpu = ThreadCpuNanoseconds(*worker);
    if (cpu < 0)
    {
      continue;
    }
    const auto last = samples.find(worker.GetPointer());
    if (last != samples.end() && (cpu - last->second.first) * 10 < now - last->second.second)
    {
      ++stalled;
    }
    next[worker.GetPointer()] = { cpu, now };
  }
  samples.swap(next);
  return stalled;
}

} // namespace sylv
