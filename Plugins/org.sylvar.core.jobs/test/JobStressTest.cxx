// Many threads at once: producers, listeners that act on jobs from every event, cancellers and
// workers. Random choices come from a printed seed; every test runs under the watchdog of
// JobTestMain. Built and run also under ThreadSanitizer and AddressSanitizer.
#include "JobTesting.h"

#include "sylvJobExceptions.h"

#include "lumlogLogger.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <thread>

using namespace jobtest;
using sylv::Job;
using E = sylv::IJobChangeListener::Events;

namespace
{

// Random draws and round numbers index this array, so changing its order or length changes the
// priorities that a given seed produces.
const std::array<int, 5> Priorities{ Job::INTERACTIVE, Job::SHORT, Job::LONG, Job::BUILD, Job::DECORATE };

/** Counts the jobs inside each resource at once; a second one inside is a failed exclusion. */
class Resources
{
public:
  // The counters start at 0 and their number is final: a vector of atomics cannot grow, because
  // its elements can be neither copied nor moved.
  explicit Resources(int count)
    : m_Inside(count)
  {
  }

  /** Runs `work` inside resource `resource` (-1: none). */
  void Use(int resource, const std::function<void()> & work)
  {
    // A negative index stands for a job without a rule, which may run beside any other, so it is
    // not counted.
    if (resource < 0)
    {
      work();
      return;
    }
    // fetch_add returns the count before this entry: the first job inside gets 0, and a second one
    // arriving before it has left gets 1 and is recorded. Nothing blocks here, so exclusion has to
    // come from the jobs' rules alone.
    if (m_Inside[resource].fetch_add(1) != 0)
    {
      ++m_Overlaps;
    }
    // The work must not throw. The decrement below would be skipped, and the next job to enter
    // would be counted as an overlap.
    work();
    m_Inside[resource].fetch_sub(1);
  }

  int Overlaps() const { return m_Overlaps.load(); }

private:
  std::vector<std::atomic<int>> m_Inside;
  std::atomic<int> m_Overlaps{ 0 };
};

/** A little work that the scheduler can interleave. */
void Spin(int microseconds)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  // This is a lower bound only: a thread that yields may get the processor back well after the end
  // time.
  while (std::chrono::steady_clock::now() < end)
  {
    std::this_thread::yield();
  }
}

/** Cancels and wakes the jobs until every one is NONE and the manager is idle. */
bool SettleAll(const TestJobManager::Pointer & manager, const std::vector<TestJob::Pointer> & jobs)
{
  // Only a pass that finds the manager idle and all jobs in NONE returns true. A pass that had to
  // cancel something reports false, so a later pass has to confirm the result. Callers first stop
  // whatever schedules these jobs.
  return Eventually([&] {
    bool settled = manager->IsIdle();
    for (const TestJob::Pointer & job : jobs)
    {
      if (job->GetState() != Job::NONE)
      {
        // The flag is not set back, so the jobs are not meant for further scheduling after this
        // call.
        job->shouldSchedule = false;
        job->Cancel();
        job->WakeUp();
        settled = false;
      }
    }
    return settled;
  });
}

/** Per job: scheduled events equal done events (none lost, none twice). */
void ExpectOneDonePerScheduling(const EventLog & log, const std::vector<TestJob::Pointer> & jobs)
{
  for (const TestJob::Pointer & job : jobs)
  {
    // The log must have listened to both SCHEDULED and DONE since before the first scheduling;
    // otherwise the two counts cannot be compared.
    const int scheduled = log.Count(E::SCHEDULED, job);
    EXPECT_EQ(log.Count(E::DONE, job), scheduled) << job->ToString().toStdString() << ": " << log.Kinds(job);
    // This is an upper bound, not an equality, because a scheduling cancelled before its run still
    // ends with a done event but adds no run.
    EXPECT_LE(job->runs.load(), scheduled);
  }
}

} // namespace

// Four producers schedule 300 jobs each. Nothing is cancelled, so each job must run exactly once,
// and Resources detects two jobs with the same rule running together.
TEST(JobStress, NoJobIsLostAndConflictingJobsNeverOverlap)
{
  std::uint32_t seed = TestSeed();
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers();
  Resources resources(3);
  EventLog log(E::SCHEDULED | E::DONE);
  manager->AddJobChangeListener(&log);
  const int producers = 4;
  const int perProducer = 300;
  // Each producer appends only to its own inner vector, and the test reads them after the joins,
  // so no lock is needed.
  std::vector<std::vector<TestJob::Pointer>> made(producers);
  std::vector<std::thread> threads;
  for (int p = 0; p < producers; ++p)
  {
    // The index and the seed are copied because the loop moves on while the thread runs. Producer
    // p draws from seed + p, which gives each thread its own sequence.
    threads.emplace_back([&, p, producerSeed = seed + p] {
      std::mt19937 random(producerSeed);
      for (int i = 0; i < perProducer; ++i)
      {
        // Gives -1 to 2: a draw of 0 becomes -1 (no rule) and 3 becomes resource 2. The cast comes
        // before the subtraction, because 0 - 1 in the generator's unsigned type would wrap
        // around.
        const int resource = int(random() % 4) - 1;
        // The body takes the resource number by value, since it runs on a worker after this
        // iteration has ended.
        const TestJob::Pointer job(new TestJob(QStringLiteral("p%1-%2").arg(p).arg(i), manager.GetPointer(),
                                               [&resources, resource](TestJob &, const auto &) {
                                                 resources.Use(resource, [] { Spin(20); });
                                                 return Ok();
                                               }));
        job->SetPriority(Priorities[random() % Priorities.size()]);
        if (resource >= 0)
        {
          // The rule carries the same number that the body passes to Use, so jobs with conflicting
          // rules are the ones that share a counter.
          job->SetRule(ResourceRule::Pointer(new ResourceRule(resource)));
        }
        made[p].push_back(job);
        // About a third of the jobs get a delay from 0 to 49, and the others are due at once, so
        // delayed and immediate jobs mix in the queue.
        job->Schedule(random() % 3 == 0 ? random() % 50 : 0);
      }
    });
  }
  for (std::thread & thread : threads)
  {
    thread.join();
  }
  ASSERT_TRUE(log.WaitFor(E::DONE, producers * perProducer)) << "jobs were lost";
  manager->RemoveJobChangeListener(&log);
  EXPECT_EQ(resources.Overlaps(), 0);
  for (const auto & jobs : made)
  {
    for (const TestJob::Pointer & job : jobs)
    {
      EXPECT_EQ(job->runs.load(), 1) << job->GetName().toStdString();
      EXPECT_EQ(job->GetState(), Job::NONE);
    }
    ExpectOneDonePerScheduling(log, jobs);
  }
  EXPECT_TRUE(manager->IsIdle());
  EXPECT_LE(manager->GetWorkerPool().GetPeakThreadCount(), manager->GetWorkerPool().GetWorkerLimit() + 3);
  manager->DoShutdown();
}

TEST(JobStress, AfterResumeJobsRunByTheirPlaceInTheQueue)
{
  // A job's place is the time it became ready plus its priority's delay, then its arrival; with
  // one worker the jobs run in exactly that order.
  std::mt19937 random(TestSeed());
  sylv::WorkerPool::Settings settings;
  settings.workerLimit = 1;
  settings.watchIntervalMilliseconds = 60000;
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers(settings);
  std::mutex orderMutex;
  std::vector<int> order;
  std::vector<TestJob::Pointer> jobs;
  // Suspended before the first Schedule, so that all 30 jobs are queued together. Otherwise the
  // worker would take the first job before its rivals had arrived.
  manager->Suspend();
  // Pairs sort by time first and then by index, and the index is the arrival order: (500, 3) comes
  // before (500, 7).
  std::vector<std::pair<Poco::Int64, int>> places;
  for (int i = 0; i < 30; ++i)
  {
    jobs.emplace_back(new TestJob(QStringLiteral("job"), manager.GetPointer(), [&, i](TestJob &, const auto &) {
      std::lock_guard<std::mutex> lock(orderMutex);
      order.push_back(i);
      return Ok();
    }));
    // Set before Schedule, because the priority's delay is part of the start time that is read
    // back below.
    jobs.back()->SetPriority(Priorities[random() % Priorities.size()]);
    jobs.back()->Schedule();
    places.emplace_back(jobs.back()->GetStartTime().epochMicroseconds(), i);
  }
  // Added before Resume, so that none of the 30 done events can be missed.
  EventLog log(E::DONE);
  manager->AddJobChangeListener(&log);
  manager->Resume();
  ASSERT_TRUE(log.WaitFor(E::DONE, 30));
  manager->RemoveJobChangeListener(&log);
  std::sort(places.begin(), places.end());
  std::vector<int> expected;
  for (const auto & place : places)
  {
    expected.push_back(place.second);
  }
  EXPECT_EQ(order, expected);
  manager->DoShutdown();
}

// The hook schedules, cancels, sleeps, wakes and reprioritises random jobs from inside the events,
// on whichever thread delivers them. Afterwards each scheduling must still have exactly one done
// event.
TEST(JobStress, ListenersThatActOnJobsFromEveryEventNeitherDeadlockNorLoseDoneEvents)
{
  const std::uint32_t seed = TestSeed();
  lumlog::Logger::SetStandardErrorEnabled(false);
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers();
  std::vector<TestJob::Pointer> jobs;
  for (int i = 0; i < 24; ++i)
  {
    jobs.emplace_back(new TestJob(QStringLiteral("job%1").arg(i), manager.GetPointer(), [](TestJob &, const auto &) {
      Spin(50);
      return Ok();
    }));
    // Jobs 0, 3, 6 up to 21 get a rule: the even ones share resource 0 and the odd ones resource
    // 1, four jobs each. The other 16 are free to run together.
    if (i % 3 == 0)
    {
      jobs.back()->SetRule(ResourceRule::Pointer(new ResourceRule(i % 2)));
    }
  }
  // One budget for all threads, counted down by outermost events. It ends the storm, and later
  // events push it below zero, so the checks compare with <= 0.
  std::atomic<int> actions{ 20000 };
  std::atomic<std::uint32_t> nextSeed{ seed };
  const EventLog::Hook act = [&](const Event &) {
    // Events that an action causes reach this hook again on the same thread: act only at the
    // outermost level, so that the chain cannot grow without end.
    thread_local int depth = 0;
    // The depth is tested first, so nested events return without spending any of the budget.
    if (depth > 0 || actions.fetch_sub(1) <= 0)
    {
      return;
    }
    // The destructor lowers the depth on each way out, exceptions included. A depth left raised
    // would silence the hook on this thread for good.
    struct Depth
    {
      Depth() { ++depth; }
      ~Depth() { --depth; }
    } inside;
    // Created at a thread's first action, with seed, seed + 1 and so on in the order the threads
    // get here. That order is up to the scheduler, so the same seed does not replay the same
    // storm.
    thread_local std::mt19937 random(nextSeed.fetch_add(1));
    const TestJob::Pointer & job = jobs[random() % jobs.size()];
    try
    {
      // Two of the six outcomes schedule, so scheduling is twice as likely as any other action and
      // keeps events coming.
      switch (random() % 6)
      {
        case 0:
        case 1:
          job->Schedule(random() % 3 == 0 ? random() % 20 : 0);
          break;
        case 2:
          job->Cancel();
          break;
        case 3:
          job->Sleep();
          break;
        case 4:
          job->WakeUp(random() % 2 ? 0 : random() % 10);
          break;
        default:
          job->SetPriority(Priorities[random() % Priorities.size()]);
          break;
      }
    }
    catch (const sylv::IllegalStateException &)
    {
      // shut down meanwhile
    }
  };
  EventLog log(E::ALL, act);
  manager->AddJobChangeListener(&log);
  // The storm feeds itself from the events; the test only restarts it when every job has ended.
  std::mt19937 random(seed);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (actions.load() > 0 && std::chrono::steady_clock::now() < deadline)
  {
    const TestJob::Pointer & job = jobs[random() % jobs.size()];
    job->Schedule();
    // The hook may have put this job to sleep, and the wake-up gives it a way on.
    job->WakeUp();
    Spin(200);
  }
  ASSERT_LE(actions.load(), 0) << "the listeners stopped acting";
  // The budget is spent, so the hook no longer interferes while the jobs are brought to rest. The
  // listener stays until then, so that the last done events are counted too.
  ASSERT_TRUE(SettleAll(manager, jobs));
  manager->RemoveJobChangeListener(&log);
  manager->DoShutdown();
  lumlog::Logger::SetStandardErrorEnabled(true);
  ExpectOneDonePerScheduling(log, jobs);
}

// One thread schedules and two cancel the same 16 jobs, so that cancels can hit a job before,
// during or after its run.
TEST(JobStress, CancellingAtRandomMomentsEndsEachSchedulingOnce)
{
  const std::uint32_t seed = TestSeed();
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers();
  EventLog log(E::SCHEDULED | E::DONE);
  manager->AddJobChangeListener(&log);
  std::vector<TestJob::Pointer> jobs;
  for (int i = 0; i < 16; ++i)
  {
    // The body polls its monitor between steps of 20 microseconds, so a running job notices a
    // cancel after about one step. A cancel that comes after the last step still makes the result
    // a cancelled one.
    jobs.emplace_back(new TestJob(QStringLiteral("job%1").arg(i), manager.GetPointer(), [](TestJob &, const auto & monitor) {
      for (int step = 0; step < 20 && !monitor->IsCanceled(); ++step)
      {
        Spin(20);
      }
      return monitor->IsCanceled() ? sylv::Status::CANCEL_STATUS() : Ok();
    }));
  }
  std::atomic<bool> stop{ false };
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
  {
    threads.emplace_back([&, threadSeed = seed + t, t] {
      std::mt19937 random(threadSeed);
      while (!stop.load())
      {
        const TestJob::Pointer & job = jobs[random() % jobs.size()];
        if (t == 0)
        {
          job->Schedule(random() % 4 == 0 ? random() % 10 : 0); // the producer
        }
        else
        {
          job->Cancel(); // the cancellers
        }
        Spin(int(random() % 100));
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the length of the storm, not a wait for an event
  stop = true;
  for (std::thread & thread : threads)
  {
    thread.join();
  }
  // Called after the joins, when no thread can schedule a job again.
  ASSERT_TRUE(SettleAll(manager, jobs));
  manager->RemoveJobChangeListener(&log);
  manager->DoShutdown();
  ExpectOneDonePerScheduling(log, jobs);
  int cancelledRuns = 0;
  for (const TestJob::Pointer & job : jobs)
  {
    cancelledRuns += job->cancelings.load();
  }
  // Without any scheduling the per-job comparison would pass as 0 equals 0, so this proves that
  // the storm took place.
  EXPECT_GT(log.Count(E::DONE), 0);
  std::cout << "[ storm    ] " << log.Count(E::SCHEDULED) << " schedulings, " << cancelledRuns << " runs cancelled\n";
}

TEST(JobStress, DelayedAndWokenJobsNeverRunEarly)
{
  const std::uint32_t seed = TestSeed();
  std::mt19937 random(seed);
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers();
  // Each entry lives on the heap, because the job body keeps a raw pointer to it that must stay
  // valid while the vector grows.
  struct Timed
  {
    TestJob::Pointer job;
    Poco::Timestamp scheduled;
    Poco::Int64 delay;
    // Stays -1 if the job never runs, which fails the final check because the smallest delay is
    // 10.
    std::atomic<Poco::Int64> ranAfter{ -1 };
  };
  std::vector<std::unique_ptr<Timed>> timed;
  EventLog log(E::DONE);
  manager->AddJobChangeListener(&log);
  for (int i = 0; i < 40; ++i)
  {
    auto entry = std::make_unique<Timed>();
    Timed * self = entry.get();
    entry->delay = 10 + Poco::Int64(random() % 300); // 1 to 31 ms
    entry->job = new TestJob(QStringLiteral("timed"), manager.GetPointer(), [self](TestJob &, const auto &) {
      self->ranAfter = self->scheduled.elapsed();
      return Ok();
    });
    timed.push_back(std::move(entry));
  }
  for (size_t i = 0; i < timed.size(); ++i)
  {
    Timed & entry = *timed[i];
    if (i % 2 == 0)
    {
      // The stamp is taken before Schedule, so the measured time includes the whole delay. Taken
      // afterwards, it could come out short, or be written while the body reads it.
      entry.scheduled.update();
      entry.job->Schedule(entry.delay);
    }
    else
    {
      // The long delay keeps the job from becoming due by itself. The stamp is renewed after
      // Sleep, so that only the delay given to WakeUp is measured.
      entry.job->Schedule(1000000); // asleep until woken
      entry.job->Sleep();
      entry.scheduled.update();
      entry.job->WakeUp(entry.delay);
    }
  }
  ASSERT_TRUE(log.WaitFor(E::DONE, int(timed.size())));
  manager->RemoveJobChangeListener(&log);
  for (const auto & entry : timed)
  {
    // Delays count in units of 100 microseconds while elapsed() gives microseconds: a delay of 25
    // demands at least 2500.
    EXPECT_GE(entry->ranAfter.load(), entry->delay * 100) << "delay " << entry->delay;
  }
  manager->DoShutdown();
}

TEST(JobStress, JobsRescheduleThemselvesWhileRunning)
{
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers();
  EventLog log(E::DONE);
  manager->AddJobChangeListener(&log);
  const int rounds = 5;
  std::vector<TestJob::Pointer> jobs;
  for (int i = 0; i < 8; ++i)
  {
    // The run count already includes the current run, so runs 1 to 4 schedule the job again and
    // run 5 does not. Runs 1 and 3 use a delay of 5, runs 2 and 4 none.
    jobs.emplace_back(new TestJob(QStringLiteral("again"), manager.GetPointer(), [rounds](TestJob & job, const auto &) {
      if (job.runs.load() < rounds)
      {
        job.Schedule(job.runs.load() % 2 ? 5 : 0);
      }
      return Ok();
    }));
    jobs.back()->Schedule();
  }
  ASSERT_TRUE(log.WaitFor(E::DONE, 8 * rounds));
  ASSERT_TRUE(SettleAll(manager, jobs));
  manager->RemoveJobChangeListener(&log);
  for (const TestJob::Pointer & job : jobs)
  {
    EXPECT_EQ(job->runs.load(), rounds);
    int rescheduled = 0;
    for (const Event & event : log.Events())
    {
      // The comparison adds 1 for each done event of this job that is marked as rescheduled. Five
      // runs give four of them, as the last one ends the series.
      rescheduled += event.job == job && event.reschedule;
    }
    EXPECT_EQ(rescheduled, rounds - 1);
  }
  manager->DoShutdown();
}

// Odd jobs throw and even ones succeed. All 200 must still deliver a done event, and a thrown
// exception must show up as an error result.
TEST(JobStress, ManyFailingRunsLeaveTheWorkersServing)
{
  lumlog::Logger::SetStandardErrorEnabled(false);
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers();
  EventLog log(E::DONE);
  manager->AddJobChangeListener(&log);
  std::vector<TestJob::Pointer> jobs;
  for (int i = 0; i < 200; ++i)
  {
    jobs.emplace_back(new TestJob(QStringLiteral("job%1").arg(i), manager.GetPointer(), [i](TestJob &, const auto &) {
      if (i % 2)
      {
        throw std::runtime_error("failed on purpose");
      }
      return Ok();
    }));
    jobs.back()->Schedule();
  }
  ASSERT_TRUE(log.WaitFor(E::DONE, 200));
  manager->RemoveJobChangeListener(&log);
  manager->DoShutdown();
  lumlog::Logger::SetStandardErrorEnabled(true);
  for (int i = 0; i < 200; ++i)
  {
    EXPECT_EQ(jobs[i]->GetResult()->GetSeverity(), i % 2 ? sylv::IStatus::ERROR_TYPE : sylv::IStatus::OK_TYPE);
  }
}

TEST(JobStress, JobsDroppedRightAfterSchedulingRunAndAreFreed)
{
  const std::uint32_t seed = TestSeed();
  // The counter is shared by the whole process, so the test compares with this starting value
  // instead of zero.
  const int alive = TestJob::alive.load();
  std::atomic<int> runs{ 0 };
  {
    const TestJobManager::Pointer manager = TestJobManager::WithWorkers();
    std::atomic<int> done{ 0 };
    std::mutex doneMutex;
    std::condition_variable allDone;
    // This listener keeps nothing but a count, so the test itself holds no job alive through
    // recorded events.
    struct Counter : sylv::IJobChangeListener
    {
      std::function<void()> onDone;
      Events::Types ListenedEventTypes() override { return Events::DONE; }
      void Done(const sylv::IJobChangeEvent::ConstPointer &) override { onDone(); }
    } counter;
    const int total = 600;
    counter.onDone = [&] {
      // Counting under the mutex that the waiter uses keeps the final notification from falling
      // between the waiter's check and its going to sleep.
      std::lock_guard<std::mutex> lock(doneMutex);
      if (++done == total)
      {
        allDone.notify_all();
      }
    };
    manager->AddJobChangeListener(&counter);
    std::mt19937 random(seed);
    for (int i = 0; i < total; ++i)
    {
      TestJob::Pointer job(new TestJob(QStringLiteral("dropped"), manager.GetPointer(), [&runs](TestJob &, const auto &) {
        ++runs;
        Spin(10);
        return Ok();
      }));
      job->SetRule(ResourceRule::Pointer(new ResourceRule(int(random() % 2)))); // most of them block
      job->Schedule(random() % 5 == 0 ? random() % 20 : 0);
    } // each reference is dropped at once
    {
      std::unique_lock<std::mutex> lock(doneMutex);
      ASSERT_TRUE(allDone.wait_for(lock, std::chrono::seconds(60), [&] { return done.load() == total; }));
    }
    // The manager must forget the listener before counter, the mutex and the condition variable go
    // out of scope.
    manager->RemoveJobChangeListener(&counter);
    manager->DoShutdown();
    EXPECT_EQ(runs.load(), total);
  }
  // Checked after the block, when the test has also given up its reference to the manager.
  EXPECT_EQ(TestJob::alive.load(), alive); // every job freed, none freed while still linked
}

TEST(JobStress, ClientsReadJobsWhileTheManagerChangesThem)
{
  // Flags, priority, rule, result and monitor are read and set from other threads while the jobs
  // run (the thread sanitizer build checks these accesses).
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers();
  std::vector<TestJob::Pointer> jobs;
  for (int i = 0; i < 8; ++i)
  {
    jobs.emplace_back(new TestJob(QStringLiteral("job%1").arg(i), manager.GetPointer(), [](TestJob &, const auto &) {
      Spin(30);
      return Ok();
    }));
  }
  std::atomic<bool> stop{ false };
  std::thread reader([&] {
    int sink = 0;
    // Goes on until stopped, but for at least 50 rounds, so the reads happen even if the main
    // thread finishes first.
    for (int rounds = 0; !stop.load() || rounds < 50; ++rounds)
    {
      for (const TestJob::Pointer & job : jobs)
      {
        job->SetSystem(!job->IsSystem());
        sink += job->GetPriority() + job->GetState();
        sink += job->GetRule() ? 1 : 0;
        sink += job->GetResult() ? 1 : 0;
        // The pointer is held in a local variable, so the monitor that was tested is the one that
        // is asked, even if the job changes its monitor in between.
        if (const sylv::IProgressMonitor::Pointer monitor = job->GetProgressMonitor())
        {
          sink += monitor->IsCanceled();
        }
        sink += job->GetThread() ? 1 : 0;
        sink += job->ToString().size();
      }
    }
    EXPECT_GT(sink, 0);
  });
  for (int round = 0; round < 200; ++round)
  {
    for (const TestJob::Pointer & job : jobs)
    {
      // Odd rounds set a rule (rounds 1, 3 and 5 give resources 1, 0 and 2) and even rounds remove
      // it, while earlier schedulings may still be waiting or running.
      job->SetRule(round % 2 ? ResourceRule::Pointer(new ResourceRule(round % 3)) : ResourceRule::Pointer());
      job->SetPriority(Priorities[round % Priorities.size()]);
      job->Schedule();
      if (round % 5 == 0)
      {
        job->Cancel();
      }
    }
  }
  // The reader is stopped only after the manager is idle, so its reads overlap the jobs right up
  // to their end.
  ASSERT_TRUE(Eventually([&] { return manager->IsIdle(); }));
  stop = true;
  reader.join();
  manager->DoShutdown();
}

TEST(JobStressDeathTest, ShutdownInAChildProcessEndsEveryJobAndExitsCleanly)
{
  // In this style the child starts the test program afresh instead of continuing from a bare fork,
  // so it does not inherit locks held by threads that a fork leaves behind.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The process's own job manager, shut down with jobs running, waiting, blocked and asleep.
  EXPECT_EXIT(
    {
      lumlog::Logger::SetStandardErrorEnabled(false);
      EventLog log(E::SCHEDULED | E::DONE);
      sylv::JobManager * manager = sylv::JobManager::GetInstance();
      manager->AddJobChangeListener(&log);
      Gate started;
      std::vector<TestJob::Pointer> jobs;
      const ResourceRule::Pointer rule(new ResourceRule(1));
      for (int i = 0; i < 12; ++i)
      {
        // The body ends only on a cancel, so the jobs that have started are still running when
        // Shutdown is called.
        jobs.emplace_back(new TestJob(QStringLiteral("job%1").arg(i), manager, [&started](TestJob &, const auto & monitor) {
          started.Open();
          while (!monitor->IsCanceled())
          {
            std::this_thread::yield();
          }
          return sylv::Status::CANCEL_STATUS();
        }));
        if (i % 2)
        {
          jobs.back()->SetRule(rule);
        }
        // Jobs 3, 7 and 11 sleep for 10 seconds, far beyond the shutdown. Jobs 1, 5 and 9 are due
        // at once but share the rule, so at most one of them runs and the others are blocked.
        jobs.back()->Schedule(i % 4 == 3 ? 100000 : 0);
      }
      if (!started.Wait())
      {
        // Leaves without exit handlers or static destructors, so that a failed start is reported
        // as code 4 whatever state the jobs are in.
        std::_Exit(4);
      }
      sylv::JobManager::Shutdown();
      int exitCode = 0;
      for (const TestJob::Pointer & job : jobs)
      {
        // Jobs that never got to run count too: each was scheduled once and must have exactly one
        // done event.
        if (job->GetState() != Job::NONE || log.Count(E::DONE, job) != 1)
        {
          exitCode = 5;
        }
      }
      try
      {
        jobs[0]->Schedule();
        // Reached only if Schedule returns normally. After the shutdown it has to throw, which
        // leaves the exit code as it was.
        exitCode = 6;
      }
      catch (const sylv::IllegalStateException &)
      {
      }
      manager->RemoveJobChangeListener(&log);
      std::exit(exitCode);
    },
    testing::ExitedWithCode(0), "");
}

TEST(JobStressDeathTest, AProcessEndingWithJobsRunningJoinsItsWorkers)
{
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  // Nobody calls Shutdown: the manager's end (at exit) cancels the running jobs and joins their
  // workers before the library goes, so no worker runs into a destroyed manager.
  EXPECT_EXIT(
    {
      Gate * started = new Gate(); // outlives the exit
      for (int i = 0; i < 4; ++i)
      {
        TestJob::Pointer job(
          new TestJob(QStringLiteral("job"), sylv::JobManager::GetInstance(), [started](TestJob &, const auto & monitor) {
            started->Open();
            // The test never cancels these jobs itself, so the loop can end only through the
            // cancel made while the process exits.
            while (!monitor->IsCanceled())
            {
              std::this_thread::yield();
            }
            // The parent looks for this text in the child's error output. It shows that the body
            // really came out of its loop and was not just cut off with the process.
            std::fprintf(stderr, "a job ended after its cancel\n");
            return sylv::Status::CANCEL_STATUS();
          }));
        job->Schedule();
      }
      if (!started->Wait())
      {
        std::_Exit(4);
      }
      std::exit(0);
    },
    testing::ExitedWithCode(0), "a job ended after its cancel");
}
