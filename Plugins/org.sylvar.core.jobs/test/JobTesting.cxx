/*
 * Lets tests script jobs and observe what the job manager does with them, mostly without fixed
 * sleeps. A TestJob hands its run to a test's function and answers the manager's questions from
 * atomic flags, while an EventLog funnels each listener callback into Record. Record appends under
 * a mutex and wakes WaitFor, so a test can block until events recorded on other threads arrive.
 * Gate offers the same kind of blocking for a single flag, and Eventually polls for the rest.
 */
#include "JobTesting.h"

#include "sylvJobChangeEvent.h"
#include "sylvJobExceptions.h"

#include <Poco/Thread.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

namespace jobtest
{

TestJobManager::Pointer TestJobManager::Manual()
{
  sylv::WorkerPool::Settings settings;
  settings.startsWorkers = false;
  return Pointer(new TestJobManager(settings));
}

TestJobManager::Pointer TestJobManager::WithWorkers(const sylv::WorkerPool::Settings & settings)
{
  return Pointer(new TestJobManager(settings));
}

TestJobManager::TestJobManager(const sylv::WorkerPool::Settings & settings)
  : JobManager(settings)
{
}

// Shared by all managers in the process, so a job still held by an earlier test counts too.
std::atomic<int> TestJob::alive{ 0 };

TestJob::TestJob(const QString & name, sylv::JobManager * manager, Body body)
  : Job(name, manager)
  , m_Body(std::move(body))
{
  ++alive;
}

TestJob::~TestJob()
{
  --alive;
}

sylv::IStatus::Pointer TestJob::Run(sylv::IProgressMonitor::Pointer monitor)
{
  // Counted before the body is called, so a body reading job.runs in the first run sees 1, and a
  // run that throws still counts.
  ++runs;
  return m_Body ? m_Body(*this, monitor) : Ok();
}

bool TestJob::ShouldRun()
{
  if (shouldRunThrows.load())
  {
    throw sylv::JobRuntimeException("should-run check failed");
  }
  return shouldRun.load();
}

bool TestJob::ShouldSchedule()
{
  return shouldSchedule.load();
}

void TestJob::Canceling()
{
  ++cancelings;
}

ResourceRule::ResourceRule(int resource_)
  : resource(resource_)
{
}

// Identity, not resource: two rules for resource 1 conflict with each other, yet neither contains
// the other.
bool ResourceRule::Contains(sylv::ISchedulingRule::Pointer rule) const
{
  return rule.GetPointer() == this;
}

bool ResourceRule::IsConflicting(sylv::ISchedulingRule::Pointer rule) const
{
  // A rule of another type casts to null and so never conflicts here.
  const auto * other = dynamic_cast<const ResourceRule *>(rule.GetPointer());
  return other && other->resource == resource;
}

sylv::IStatus::Pointer Ok()
{
  return sylv::Status::OK_STATUS();
}

const char * EventName(sylv::IJobChangeListener::Events::Type type)
{
  using E = sylv::IJobChangeListener::Events;
  switch (type)
  {
    case E::ABOUT_TO_RUN:
      return "aboutToRun";
    case E::AWAKE:
      return "awake";
    case E::DONE:
      return "done";
    case E::RUNNING:
      return "running";
    case E::SCHEDULED:
      return "scheduled";
    case E::SLEEPING:
      return "sleeping";
    default:
      return "?";
  }
}

EventLog::EventLog(Events::Types types, Hook hook)
  : m_Types(types)
  , m_Hook(std::move(hook))
{
}

// Record does not filter by this mask; it stores whatever callback arrives.
sylv::IJobChangeListener::Events::Types EventLog::ListenedEventTypes()
{
  return m_Types;
}

void EventLog::AboutToRun(const sylv::IJobChangeEvent::ConstPointer & event)
{
  Record(Events::ABOUT_TO_RUN, event);
}

void EventLog::Awake(const sylv::IJobChangeEvent::ConstPointer & event)
{
  Record(Events::AWAKE, event);
}

void EventLog::Done(const sylv::IJobChangeEvent::ConstPointer & event)
{
  Record(Events::DONE, event);
}

void EventLog::Running(const sylv::IJobChangeEvent::ConstPointer & event)
{
  Record(Events::RUNNING, event);
}

void EventLog::Scheduled(const sylv::IJobChangeEvent::ConstPointer & event)
{
  Record(Events::SCHEDULED, event);
}

void EventLog::Sleeping(const sylv::IJobChangeEvent::ConstPointer & event)
{
  Record(Events::SLEEPING, event);
}

// Returns a copy made under the lock, so the caller can index it while workers go on recording.
std::vector<Event> EventLog::Events() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Events;
}

std::string EventLog::Kinds(const sylv::Job::Pointer & job) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  std::string kinds;
  for (const Event & event : m_Events)
  {
    if (event.job == job)
    {
      // The std::string is needed because two character pointers cannot be added. If jobs A and B
      // are scheduled and then A runs, A's result is "scheduled running".
      kinds += (kinds.empty() ? "" : " ") + std::string(EventName(event.type));
    }
  }
  return kinds;
}

int EventLog::Count(Events::Type type) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  int count = 0;
  for (const Event & event : m_Events)
  {
    count += event.type == type;
  }
  return count;
}

int EventLog::Count(Events::Type type, const sylv::Job::Pointer & job) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  int count = 0;
  for (const Event & event : m_Events)
  {
    count += event.type == type && event.job == job;
  }
  return count;
}

bool EventLog::WaitFor(Events::Type type, int count, std::chrono::milliseconds deadline) const
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  // The predicate recounts the whole log on each wake-up, so events recorded before the call count
  // as well.
  return m_Changed.wait_for(lock, deadline, [&] {
    int seen = 0;
    for (const Event & event : m_Events)
    {
      seen += event.type == type;
    }
    return seen >= count;
  });
}

// Also releases the job and result pointers held by the entries; later counts start from zero.
void EventLog::Clear()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Events.clear();
}

void EventLog::Record(Events::Type type, const sylv::IJobChangeEvent::ConstPointer & event)
{
  Poco::Thread * thread = Poco::Thread::current();
  Event entry{
    type, event->GetJob(), event->GetResult(), event->GetDelay(), false, thread ? thread->getName() : std::string()
  };
  // Without this concrete event type, reschedule stays false.
  if (const auto * concrete = dynamic_cast<const sylv::JobChangeEvent *>(event.GetPointer()))
  {
    entry.reschedule = concrete->reschedule;
  }
  // Called before the mutex is taken, so a hook may query this log without deadlock, but does not
  // find its own event there yet. WaitFor cannot count the event until the hook returns.
  if (m_Hook)
  {
    m_Hook(entry);
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Events.push_back(entry);
  m_Changed.notify_all();
}

void Gate::Open()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  // The flag stays set, so a Wait that starts after Open returns at once.
  m_Open = true;
  m_Opened.notify_all();
}

bool Gate::IsOpen() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Open;
}

bool Gate::Wait(std::chrono::milliseconds deadline) const
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  return m_Opened.wait_for(lock, deadline, [this] { return m_Open; });
}

bool Eventually(const std::function<bool()> & condition, std::chrono::milliseconds deadline)
{
  const auto end = std::chrono::steady_clock::now() + deadline;
  // The condition is tested before the clock, so it gets at least one check even with a zero
  // deadline.
  while (!condition())
  {
    if (std::chrono::steady_clock::now() > end)
    {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::uint32_t TestSeed()
{
  const ::testing::TestInfo * test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::uint32_t seed = 20261217u;
  if (const char * given = std::getenv("TARVIC_JOB_SEED"))
  {
    // Used unmixed, so the printed seed reproduces the run exactly; text that is not a number
    // gives 0.
    seed = static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
  }
  else if (test)
  {
    // std::hash may differ between standard libraries, so carry over the printed seed, not the
    // test name.
    seed ^= static_cast<std::uint32_t>(std::hash<std::string>()(std::string(test->test_suite_name()) + "." + test->name()));
  }
  std::cout << "[ seed     ] " << seed << " (repeat with TARVIC_JOB_SEED=" << seed << ")" << std::endl;
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  return seed;
}

} // namespace jobtest
