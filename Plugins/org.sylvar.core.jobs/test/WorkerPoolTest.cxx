// The worker threads: started on demand, parked when idle, ended after idling, joined at shutdown,
// and held at their limit unless jobs stall.
#include "JobTesting.h"

#include "lumlogLogger.h"
#include "lumlogRecorder.h"

#include <Poco/Thread.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace jobtest;
using sylv::Job;
using E = sylv::IJobChangeListener::Events;
using testing::HasSubstr;

namespace
{

/** Settings of a pool whose idle workers look again soon (the default wait is a minute). */
sylv::WorkerPool::Settings QuickPool(int workerLimit = 0)
{
  sylv::WorkerPool::Settings settings;
  settings.longestWaitMilliseconds = 20;
  settings.workerLimit = workerLimit;
  return settings;
}

/** A job that waits at a gate (and tells when it has started). */
TestJob::Pointer GatedJob(const char * name, sylv::JobManager * manager, const Gate & gate, Gate * started = nullptr)
{
  return TestJob::Pointer(new TestJob(QString::fromLatin1(name), manager, [&gate, started](TestJob &, const auto &) {
    if (started)
    {
      started->Open();
    }
    EXPECT_TRUE(gate.Wait());
    return Ok();
  }));
}

/** "Worker-" and a number. */
bool IsWorkerName(const std::string & name)
{
  const std::string prefix = "Worker-";
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

std::string CurrentThreadName()
{
  Poco::Thread * thread = Poco::Thread::current();
  return thread ? thread->getName() : std::string();
}

} // namespace

TEST(WorkerPool, WorkersStartOnDemandAndAParkedWorkerIsWokenInsteadOfANewOne)
{
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers();
  sylv::WorkerPool & pool = manager->GetWorkerPool();
  EXPECT_EQ(pool.GetThreadCount(), 0); // no worker before the first job

  Gate release;
  Gate firstStarted;
  const TestJob::Pointer first = GatedJob("first", manager.GetPointer(), release, &firstStarted);
  first->Schedule();
  ASSERT_TRUE(firstStarted.Wait());
  EXPECT_EQ(pool.GetThreadCount(), 1);
  std::string secondThread;
  Gate secondRan;
  const TestJob::Pointer second(new TestJob(QStringLiteral("second"), manager.GetPointer(), [&](TestJob &, const auto &) {
    secondThread = CurrentThreadName();
    secondRan.Open();
    return Ok();
  }));
  second->Schedule(); // the first worker is busy: a second one starts
  ASSERT_TRUE(secondRan.Wait());
  EXPECT_EQ(pool.GetThreadCount(), 2);
  EXPECT_TRUE(IsWorkerName(secondThread)) << secondThread;
  EXPECT_TRUE(IsWorkerName(first->GetThread()->getName()));
  EXPECT_NE(first->GetThread()->getName(), secondThread);

  // The second worker parks; a job scheduled now wakes it.
  ASSERT_TRUE(Eventually([&] { return pool.GetSleepingCount() == 1; }));
  EventLog log(E::DONE);
  const TestJob::Pointer third(new TestJob(QStringLiteral("third"), manager.GetPointer()));
  third->AddJobChangeListener(&log);
  third->Schedule();
  ASSERT_TRUE(log.WaitFor(E::DONE, 1));
  EXPECT_EQ(pool.GetThreadCount(), 2);
  EXPECT_EQ(log.Events()[0].thread, secondThread); // done events come from the worker that ran the job
  third->RemoveJobChangeListener(&log);
  release.Open();
  manager->DoShutdown();
}

TEST(WorkerPool, AnIdleWorkerWaitsOnlyUntilTheNextSleepingJobIsDue)
{
  sylv::WorkerPool::Settings settings; // a parked worker would otherwise wait a minute
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers(settings);
  EventLog log(E::DONE);
  const TestJob::Pointer warmUp(new TestJob(QStringLiteral("warm-up"), manager.GetPointer()));
  warmUp->AddJobChangeListener(&log);
  warmUp->Schedule();
  ASSERT_TRUE(log.WaitFor(E::DONE, 1));
  ASSERT_TRUE(Eventually([&] { return manager->GetWorkerPool().GetSleepingCount() == 1; }));

  const TestJob::Pointer due(new TestJob(QStringLiteral("due"), manager.GetPointer()));
  due->AddJobChangeListener(&log);
  const Poco::Timestamp scheduled;
  due->Schedule(200);                                             // 20 ms
  ASSERT_TRUE(log.WaitFor(E::DONE, 2, std::chrono::seconds(20))); // not a minute
  EXPECT_GE(scheduled.elapsed(), 20000);
  warmUp->RemoveJobChangeListener(&log);
  due->RemoveJobChangeListener(&log);
  manager->DoShutdown();
}

TEST(WorkerPool, ADelayedJobRunsOnTimeWhileTheWorkerWokenBeforeItRunsALongJob)
{
  // Two parked workers. The first is woken for a long job; a job due in 20 ms is scheduled right
  // after, before that worker has looked. The second worker, parked without a due time, must still
  // learn of it: the delayed job runs while the long one goes on.
  sylv::WorkerPool::Settings settings; // parked workers wait a minute unless woken
  settings.workerLimit = 4;
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers(settings);
  sylv::WorkerPool & pool = manager->GetWorkerPool();
  Gate release;
  std::vector<Gate> started(2);
  std::vector<TestJob::Pointer> warmUp{ GatedJob("warm-up", manager.GetPointer(), release, &started[0]),
                                        GatedJob("warm-up", manager.GetPointer(), release, &started[1]) };
  for (const TestJob::Pointer & job : warmUp)
  {
    job->Schedule();
  }
  ASSERT_TRUE(started[0].Wait() && started[1].Wait());
  release.Open();
  ASSERT_TRUE(Eventually([&] { return pool.GetSleepingCount() == 2; }));

  Gate longRelease;
  Gate delayedRan;
  const TestJob::Pointer longJob = GatedJob("long", manager.GetPointer(), longRelease);
  const TestJob::Pointer delayed(new TestJob(QStringLiteral("delayed"), manager.GetPointer(), [&](TestJob &, const auto &) {
    delayedRan.Open();
    return Ok();
  }));
  longJob->Schedule();
  delayed->Schedule(200);
  EXPECT_TRUE(delayedRan.Wait(std::chrono::seconds(10))) << "the delayed job waited for the long one";
  longRelease.Open();
  manager->DoShutdown();
}

TEST(WorkerPool, AFailingRunEndsWithAnErrorAndTheWorkerGoesOn)
{
  // An exception from Run was dropped and the job reported OK; now it is the job's error.
  lumlog::Recorder recorder;
  lumlog::Logger::SetStandardErrorEnabled(false);
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers(QuickPool(1));
  EventLog log(E::DONE);
  manager->AddJobChangeListener(&log);
  struct Case
  {
    const char * name;
    TestJob::Body body;
    const char * text;
  };
  const std::vector<Case> cases{
    { "throws a std exception",
      [](TestJob &, const auto &) -> sylv::IStatus::Pointer { throw std::runtime_error("disk full"); }, "disk full" },
    { "throws a Poco exception",
      [](TestJob &, const auto &) -> sylv::IStatus::Pointer { throw Poco::FileNotFoundException("/data/scan.nii"); },
      "File not found: /data/scan.nii" },
    { "throws anything", [](TestJob &, const auto &) -> sylv::IStatus::Pointer { throw 42; }, "unknown exception" },
    { "returns nothing", [](TestJob &, const auto &) { return sylv::IStatus::Pointer(); }, "NullPointerException" }
  };
  std::vector<TestJob::Pointer> jobs;
  for (const Case & each : cases)
  {
    jobs.emplace_back(new TestJob(QString::fromLatin1(each.name), manager.GetPointer(), each.body));
    jobs.back()->Schedule();
  }
  const TestJob::Pointer fine(new TestJob(QStringLiteral("fine"), manager.GetPointer()));
  fine->Schedule();
  ASSERT_TRUE(log.WaitFor(E::DONE, int(cases.size()) + 1));
  manager->RemoveJobChangeListener(&log);
  manager->DoShutdown();
  lumlog::Logger::SetStandardErrorEnabled(true);

  for (size_t i = 0; i < cases.size(); ++i)
  {
    const sylv::IStatus::Pointer result = jobs[i]->GetResult();
    ASSERT_TRUE(result) << cases[i].name;
    EXPECT_EQ(result->GetSeverity(), sylv::IStatus::ERROR_TYPE) << cases[i].name;
    EXPECT_EQ(result->GetCode(), 2);
    EXPECT_EQ(result->GetPluginId(), QStringLiteral("org.sylvar.core.jobs"));
    EXPECT_EQ(result->GetMessage(), QStringLiteral("An internal error occurred while executing the job: ") + cases[i].name);
    ASSERT_NE(result->GetException(), nullptr);
    EXPECT_EQ(result->GetException()->message(), QString::fromLatin1(cases[i].text));
    EXPECT_EQ(recorder.Count(QStringLiteral(" Status after executing the job : ") + result->ToString()), 1) << cases[i].name;
  }
  EXPECT_TRUE(fine->GetResult()->IsOK());
  EXPECT_EQ(recorder.Count(QStringLiteral("Status after executing the job")), int(cases.size()));
}

TEST(WorkerPool, IdleWorkersEndUntilTwoAreLeft)
{
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers(QuickPool(4));
  sylv::WorkerPool & pool = manager->GetWorkerPool();
  Gate release;
  std::vector<Gate> started(4);
  std::vector<TestJob::Pointer> jobs;
  for (int i = 0; i < 4; ++i)
  {
    jobs.push_back(GatedJob("busy", manager.GetPointer(), release, &started[i]));
    jobs.back()->Schedule();
  }
  for (Gate & gate : started)
  {
    ASSERT_TRUE(gate.Wait());
  }
  EXPECT_EQ(pool.GetThreadCount(), 4);
  release.Open();
  // Idle past the limit, a worker ends while more than one other worker is idle: two stay.
  EXPECT_TRUE(Eventually([&] { return pool.GetThreadCount() == 2; }));
  EXPECT_EQ(pool.GetPeakThreadCount(), 4);
  manager->DoShutdown();
  EXPECT_EQ(pool.GetThreadCount(), 0);
}

TEST(WorkerPool, ShutdownWaitsForRunningJobsAndJoinsEveryWorker)
{
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers(QuickPool());
  std::atomic<bool> sawCancel{ false };
  Gate started;
  const TestJob::Pointer job(new TestJob(QStringLiteral("long"), manager.GetPointer(), [&](TestJob &, const auto & monitor) {
    started.Open();
    while (!monitor->IsCanceled())
    {
      std::this_thread::yield();
    }
    sawCancel = true;
    return sylv::Status::CANCEL_STATUS();
  }));
  job->Schedule();
  ASSERT_TRUE(started.Wait());
  manager->DoShutdown(); // returns only once the job has ended and its worker is joined
  EXPECT_TRUE(sawCancel.load());
  EXPECT_EQ(job->GetState(), Job::NONE);
  EXPECT_EQ(manager->GetWorkerPool().GetThreadCount(), 0);
}

TEST(WorkerPool, TheWorkerCountStaysAtItsLimitWhileJobsCompute)
{
  sylv::WorkerPool::Settings settings = QuickPool(3);
  settings.watchIntervalMilliseconds = 60000; // the watcher does not look during this test
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers(settings);
  EventLog log(E::DONE);
  manager->AddJobChangeListener(&log);
  std::vector<TestJob::Pointer> jobs;
  for (int i = 0; i < 60; ++i)
  {
    jobs.emplace_back(new TestJob(QStringLiteral("compute"), manager.GetPointer(), [](TestJob &, const auto &) {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
      while (std::chrono::steady_clock::now() < end)
      {
      }
      return Ok();
    }));
    jobs.back()->Schedule();
  }
  ASSERT_TRUE(log.WaitFor(E::DONE, 60));
  manager->RemoveJobChangeListener(&log);
  EXPECT_EQ(manager->GetWorkerPool().GetPeakThreadCount(), 3);
  manager->DoShutdown();
}

TEST(WorkerPool, JobsThatWaitForLaterJobsDoNotStarveTheQueue)
{
  // Two workers allowed; both jobs they run wait for a third job. The watcher sees the two
  // workers use no processor time and lets a third worker start.
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers(QuickPool(2));
  Gate thirdRan;
  std::vector<TestJob::Pointer> waiters;
  for (int i = 0; i < 2; ++i)
  {
    waiters.push_back(GatedJob("waits for the third", manager.GetPointer(), thirdRan));
    waiters.back()->Schedule();
  }
  const TestJob::Pointer third(new TestJob(QStringLiteral("third"), manager.GetPointer(), [&](TestJob &, const auto &) {
    thirdRan.Open();
    return Ok();
  }));
  third->Schedule();
  EXPECT_TRUE(thirdRan.Wait());
  EXPECT_EQ(manager->GetWorkerPool().GetPeakThreadCount(), 3);
  manager->DoShutdown();
  for (const TestJob::Pointer & job : waiters)
  {
    EXPECT_TRUE(job->GetResult()->IsOK());
  }
}

TEST(WorkerPool, AJobEndingLaterByItselfIsDoneOnlyWhenItSaysSo)
{
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers(QuickPool());
  EventLog log(E::DONE | E::RUNNING);
  Gate ran;
  const TestJob::Pointer job(new TestJob(QStringLiteral("async"), manager.GetPointer(), [&](TestJob &, const auto &) {
    ran.Open();
    return Job::ASYNC_FINISH;
  }));
  job->AddJobChangeListener(&log);
  job->Schedule();
  ASSERT_TRUE(ran.Wait());
  ASSERT_TRUE(log.WaitFor(E::RUNNING, 1));
  // The worker moved on; the job still runs until it calls Done.
  ASSERT_TRUE(Eventually([&] { return manager->GetWorkerPool().GetBusyCount() == 0; }));
  EXPECT_EQ(job->GetState(), Job::RUNNING);
  EXPECT_EQ(log.Count(E::DONE), 0);
  const sylv::IStatus::Pointer result = Ok();
  job->Done(result);
  job->Done(result); // a second Done changes nothing
  EXPECT_EQ(job->GetState(), Job::NONE);
  EXPECT_EQ(job->GetResult(), result);
  EXPECT_EQ(log.Count(E::DONE), 1);
  job->RemoveJobChangeListener(&log);
  manager->DoShutdown();
}
