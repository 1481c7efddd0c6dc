#ifndef JobTesting_h
#define JobTesting_h

// Helpers of the job framework's tests: a job manager of the test's own (driven by hand or with
// workers), a job whose work the test gives, a rule per shared resource, a listener that records
// every event, and waiting with a deadline.

#include "sylvJob.h"
#include "sylvJobManager.h"
#include "sylvStatus.h"
#include "zorbException.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace jobtest
{

/** A job manager of the test's own, with the manager's protected operations public. */
class TestJobManager : public sylv::JobManager
{
public:
  sylvObjectMacro(jobtest::TestJobManager)

    /** A manager whose pool never starts a worker: the test calls StartJob and EndJob itself. */
    static Pointer Manual();
  /** A manager with workers. */
  static Pointer WithWorkers(const sylv::WorkerPool::Settings & settings = sylv::WorkerPool::Settings());

  explicit TestJobManager(const sylv::WorkerPool::Settings & settings);

  using JobManager::Cancel;
  using JobManager::DoShutdown;
  using JobManager::EndJob;
  using JobManager::FindBlockingJob;
  using JobManager::GetWorkerPool;
  using JobManager::IsActive;
  using JobManager::IsBlocking;
  using JobManager::RunNow;
  using JobManager::SleepHint;
  using JobManager::StartJob;

  sylv::IProgressMonitor::Pointer CreateMonitor(const sylv::InternalJob::Pointer & job,
                                                const sylv::IProgressMonitor::Pointer & group, int ticks)
  {
    return JobManager::CreateMonitor(job, group, ticks);
  }
};

/** A job whose work is a function of the test (by default: return OK). Counts its runs and
 *  Canceling calls, and how many TestJobs are alive. */
class TestJob : public sylv::Job
{
public:
  sylvObjectMacro(jobtest::TestJob)

    using Body = std::function<sylv::IStatus::Pointer(TestJob & job, const sylv::IProgressMonitor::Pointer & monitor)>;

  TestJob(const QString & name, sylv::JobManager * manager, Body body = Body());
  ~TestJob() override;

  sylv::IStatus::Pointer Run(sylv::IProgressMonitor::Pointer monitor) override;
  bool ShouldRun() override;
  bool ShouldSchedule() override;
  void Canceling() override;

  std::atomic<int> runs{ 0 };
  std::atomic<int> cancelings{ 0 };
  std::atomic<bool> shouldRun{ true };
  std::atomic<bool> shouldSchedule{ true };
  std::atomic<bool> shouldRunThrows{ false };

  /** TestJobs alive in the process. */
  static std::atomic<int> alive;

  // The manager's side of the job record, for tests of queues and states.
  using InternalJob::AddLast;
  using InternalJob::GetStartTime;
  using InternalJob::GetWaitQueueStamp;
  using InternalJob::InternalGetState;
  using InternalJob::IsAboutToRunCanceled;
  using InternalJob::IsConflicting;
  using InternalJob::IsRunCanceled;
  using InternalJob::Next;
  using InternalJob::Previous;
  using InternalJob::Remove;
  using InternalJob::SetStartTime;
  using InternalJob::SetWaitQueueStamp;

private:
  Body m_Body;
};

/** Conflicts with every rule of the same resource (and contains only itself). */
class ResourceRule : public sylv::ISchedulingRule
{
public:
  sylvObjectMacro(jobtest::ResourceRule)

    explicit ResourceRule(int resource);
  bool Contains(sylv::ISchedulingRule::Pointer rule) const override;
  bool IsConflicting(sylv::ISchedulingRule::Pointer rule) const override;

  const int resource;
};

/** The OK status of the job framework's tests. */
sylv::IStatus::Pointer Ok();

/** One event as a listener saw it. */
struct Event
{
  sylv::IJobChangeListener::Events::Type type;
  sylv::Job::Pointer job;
  sylv::IStatus::Pointer result;
  std::int64_t delay;
  bool reschedule;
  std::string thread; // the name of the thread that delivered it ("" for threads without one)
};

/** "scheduled", "done" ... */
const char * EventName(sylv::IJobChangeListener::Events::Type type);

/** Records every event it hears; waits for events with a deadline. Optionally calls a hook for
 *  each event before recording it. */
class EventLog : public sylv::IJobChangeListener
{
public:
  using Hook = std::function<void(const Event & event)>;

  explicit EventLog(Events::Types types = Events::ALL, Hook hook = Hook());

  Events::Types ListenedEventTypes() override;
  void AboutToRun(const sylv::IJobChangeEvent::ConstPointer & event) override;
  void Awake(const sylv::IJobChangeEvent::ConstPointer & event) override;
  void Done(const sylv::IJobChangeEvent::ConstPointer & event) override;
  void Running(const sylv::IJobChangeEvent::ConstPointer & event) override;
  void Scheduled(const sylv::IJobChangeEvent::ConstPointer & event) override;
  void Sleeping(const sylv::IJobChangeEvent::ConstPointer & event) override;

  std::vector<Event> Events() const;
  /** The kinds of the events of one job, in order: "scheduled running done". */
  std::string Kinds(const sylv::Job::Pointer & job) const;
  int Count(Events::Type type) const;
  int Count(Events::Type type, const sylv::Job::Pointer & job) const;
  /** Waits until `count` events of the type were recorded; false after the deadline. */
  bool WaitFor(Events::Type type, int count, std::chrono::milliseconds deadline = std::chrono::seconds(30)) const;
  void Clear();

private:
  void Record(Events::Type type, const sylv::IJobChangeEvent::ConstPointer & event);

  const Events::Types m_Types;
  const Hook m_Hook;
  mutable std::mutex m_Mutex;
  mutable std::condition_variable m_Changed;
  std::vector<Event> m_Events;
};

/** Opens once; waiting has a deadline. */
class Gate
{
public:
  void Open();
  bool IsOpen() const;
  /** False when the deadline passed first. */
  bool Wait(std::chrono::milliseconds deadline = std::chrono::seconds(30)) const;

private:
  mutable std::mutex m_Mutex;
  mutable std::condition_variable m_Opened;
  bool m_Open = false;
};

/** Waits until `condition` holds, checking it each millisecond (for states no event announces);
 *  false after the deadline. */
bool Eventually(const std::function<bool()> & condition, std::chrono::milliseconds deadline = std::chrono::seconds(30));

/** The seed of a test's random choices: TARVIC_JOB_SEED when set, else a fixed value mixed with
 *  the test's name; printed so that a failing run can be repeated. */
std::uint32_t TestSeed();

} // namespace jobtest

#endif
