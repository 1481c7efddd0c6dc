// The job manager's states and transitions, on a manager of the test's own that has no workers:
// the test takes the next job (StartJob) and ends it (EndJob) itself, so every step is seen.
#include "JobTesting.h"

#include "sylvJobExceptions.h"
#include "sylvNullProgressMonitor.h"

#include "lumlogLogger.h"
#include "lumlogRecorder.h"

#include <Poco/Exception.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using namespace jobtest;
using sylv::IJobChangeListener;
using sylv::InternalJob;
using sylv::Job;
using E = sylv::IJobChangeListener::Events;
using testing::HasSubstr;

namespace
{

class JobManagerStateTest : public testing::Test
{
protected:
  JobManagerStateTest() { m_Manager->AddJobChangeListener(&m_Log); }

  ~JobManagerStateTest() override
  {
    m_Manager->RemoveJobChangeListener(&m_Log);
    m_Manager->DoShutdown();
  }

  TestJob::Pointer Make(const char * name, int priority = Job::LONG, TestJob::Body body = TestJob::Body())
  {
    const TestJob::Pointer job(new TestJob(QString::fromLatin1(name), m_Manager.GetPointer(), std::move(body)));
    job->SetPriority(priority);
    return job;
  }

  /** Takes the next job and ends it with `result`; the job taken (null when none was ready). */
  Job::Pointer RunNext(sylv::IStatus::Pointer result = Ok())
  {
    const Job::Pointer job = m_Manager->StartJob();
    if (job)
    {
      m_Manager->EndJob(job, result, true);
    }
    return job;
  }

  /** Waits (the time itself) until the manager's next sleeping job is due. */
  void WaitUntilDue()
  {
    const Poco::Int64 hint = m_Manager->SleepHint();
    ASSERT_LT(hint, 10 * 1000 * 1000) << "nothing is due";
    if (hint > 0)
    {
      std::this_thread::sleep_for(std::chrono::microseconds(hint + 500));
    }
  }

  const TestJobManager::Pointer m_Manager = TestJobManager::Manual();
  EventLog m_Log;
};

/**
 * Runs `step` and expects `job` to be due `delay` microseconds after it, measured from the clock
 * read before and after the step, so that however long the machine takes the bounds hold.
 */
template <typename Step>
void ExpectDueAfter(const TestJob::Pointer & job, Poco::Int64 delay, Step step)
{
  const Poco::Int64 before = Poco::Timestamp().epochMicroseconds();
  step();
  const Poco::Int64 after = Poco::Timestamp().epochMicroseconds();
  const Poco::Int64 due = job->GetStartTime().epochMicroseconds();
  EXPECT_GE(due, before + delay);
  EXPECT_LE(due, after + delay);
}

} // namespace

TEST_F(JobManagerStateTest, AJobGoesFromScheduledThroughRunningBackToNone)
{
  const TestJob::Pointer job = Make("job");
  job->Schedule();
  EXPECT_EQ(job->InternalGetState(), Job::WAITING);
  EXPECT_FALSE(m_Manager->IsIdle());
  EXPECT_EQ(m_Manager->SleepHint(), 0);
  const Job::Pointer started = m_Manager->StartJob();
  ASSERT_EQ(started, job);
  EXPECT_EQ(job->InternalGetState(), Job::RUNNING);
  ASSERT_TRUE(job->GetProgressMonitor());
  EXPECT_FALSE(job->GetProgressMonitor()->IsCanceled());
  const sylv::IStatus::Pointer result = Ok();
  m_Manager->EndJob(job, result, true);
  EXPECT_EQ(job->GetState(), Job::NONE);
  EXPECT_EQ(job->GetResult(), result);
  EXPECT_FALSE(job->GetProgressMonitor());
  EXPECT_TRUE(m_Manager->IsIdle());
  EXPECT_EQ(m_Manager->SleepHint(), InternalJob::T_INFINITE);
  EXPECT_EQ(m_Log.Kinds(job), "scheduled aboutToRun running done");
  const std::vector<Event> events = m_Log.Events();
  EXPECT_EQ(events.front().delay, 0);
  EXPECT_EQ(events.back().result, result);
  EXPECT_FALSE(events.back().reschedule);

  // A job may run again.
  job->Schedule();
  EXPECT_EQ(RunNext(), job);
  EXPECT_EQ(m_Log.Count(E::DONE, job), 2);
}

TEST_F(JobManagerStateTest, AnUrgentJobScheduledLaterComesOutFirst)
{
  // Each priority waits for its ready delay (INTERACTIVE 0, SHORT 5 ms, LONG 10 ms, BUILD 50 ms,
  // DECORATE 100 ms): scheduled in the reverse order, they come out by priority.
  std::vector<TestJob::Pointer> jobs;
  for (int priority : { Job::DECORATE, Job::BUILD, Job::LONG, Job::SHORT, Job::INTERACTIVE })
  {
    jobs.push_back(Make(std::to_string(priority).c_str(), priority));
    jobs.back()->Schedule();
  }
  for (auto it = jobs.rbegin(); it != jobs.rend(); ++it)
  {
    EXPECT_EQ(RunNext(), *it);
  }
}

TEST_F(JobManagerStateTest, APriorityChangeMovesAWaitingJob)
{
  const TestJob::Pointer first = Make("first", Job::SHORT);
  const TestJob::Pointer second = Make("second", Job::SHORT);
  first->Schedule();
  second->Schedule();
  const Poco::Int64 start = first->GetStartTime().epochMicroseconds();
  first->SetPriority(Job::DECORATE);
  EXPECT_EQ(first->GetStartTime().epochMicroseconds() - start, 1000 - 50); // the ready delays' difference, in µs
  first->SetPriority(Job::DECORATE);                                       // the same priority: nothing moves
  EXPECT_EQ(first->GetStartTime().epochMicroseconds() - start, 1000 - 50);
  EXPECT_EQ(RunNext(), second);
  EXPECT_EQ(RunNext(), first);
}

TEST_F(JobManagerStateTest, ADecorationJobWithoutRuleWaitsForTheRunningJobs)
{
  std::vector<Job::Pointer> running;
  for (const char * name : { "a", "b", "c" })
  {
    Make(name)->Schedule();
    running.push_back(m_Manager->StartJob());
  }
  const TestJob::Pointer decoration = Make("decoration", Job::DECORATE);
  ExpectDueAfter(decoration, 30000, [&] { decoration->Schedule(); }); // delay 300: 30 ms
  EXPECT_EQ(decoration->InternalGetState(), Job::SLEEPING);

  const TestJob::Pointer withRule = Make("with rule", Job::DECORATE);
  withRule->SetRule(ResourceRule::Pointer(new ResourceRule(7)));
  withRule->Schedule();
  EXPECT_EQ(withRule->InternalGetState(), Job::WAITING);
  for (const Job::Pointer & job : running)
  {
    m_Manager->EndJob(job, Ok(), true);
  }
}

TEST_F(JobManagerStateTest, ADelayedJobSleepsUntilDueThenWaitsItsTurn)
{
  const TestJob::Pointer job = Make("job");
  ExpectDueAfter(job, 1000, [&] { job->Schedule(10); }); // units of 100 µs: 1 ms
  EXPECT_EQ(job->InternalGetState(), Job::SLEEPING);
  EXPECT_EQ(job->GetState(), Job::SLEEPING);
  EXPECT_TRUE(m_Manager->IsIdle()); // sleeping jobs do not count
  // The hint is the time left until the job is due, as read by the clock during the call.
  const Poco::Int64 due = job->GetStartTime().epochMicroseconds();
  const Poco::Int64 before = Poco::Timestamp().epochMicroseconds();
  const Poco::Int64 hint = m_Manager->SleepHint();
  const Poco::Int64 after = Poco::Timestamp().epochMicroseconds();
  EXPECT_LE(hint, due - before);
  EXPECT_GE(hint, due - after);
  WaitUntilDue();
  EXPECT_EQ(RunNext(), job);
  EXPECT_EQ(m_Log.Kinds(job), "scheduled aboutToRun running done");
  EXPECT_EQ(m_Log.Events().front().delay, 10);
}

TEST_F(JobManagerStateTest, SchedulingAScheduledJobAgainChangesNothing)
{
  const TestJob::Pointer waiting = Make("waiting");
  const TestJob::Pointer sleeping = Make("sleeping");
  waiting->Schedule();
  sleeping->Schedule(100000);
  const Poco::Timestamp start = waiting->GetStartTime();
  const Poco::Timestamp due = sleeping->GetStartTime();
  waiting->Schedule(5);
  sleeping->Schedule();
  EXPECT_EQ(waiting->InternalGetState(), Job::WAITING);
  EXPECT_EQ(waiting->GetStartTime(), start);
  EXPECT_EQ(sleeping->InternalGetState(), Job::SLEEPING);
  EXPECT_EQ(sleeping->GetStartTime(), due);
  EXPECT_EQ(m_Log.Count(E::SCHEDULED), 2);
  // ShouldSchedule false: nothing happens at all.
  const TestJob::Pointer unwilling = Make("unwilling");
  unwilling->shouldSchedule = false;
  unwilling->Schedule();
  EXPECT_EQ(unwilling->GetState(), Job::NONE);
  EXPECT_EQ(m_Log.Kinds(unwilling), "");
}

TEST_F(JobManagerStateTest, SchedulingARunningJobSchedulesItAgainAsItEnds)
{
  const TestJob::Pointer job = Make("job");
  job->Schedule();
  ASSERT_EQ(m_Manager->StartJob(), job);
  job->Schedule(50);
  EXPECT_EQ(job->InternalGetState(), Job::RUNNING);
  ExpectDueAfter(job, 5000, [&] { m_Manager->EndJob(job, Ok(), true); });
  EXPECT_EQ(job->InternalGetState(), Job::SLEEPING);
  const std::vector<Event> events = m_Log.Events();
  ASSERT_EQ(m_Log.Kinds(job), "scheduled aboutToRun running done scheduled");
  EXPECT_TRUE(events[3].reschedule);
  EXPECT_TRUE(events[4].reschedule);
  EXPECT_EQ(events[4].delay, 50);

  // Asked again as it ends: a job that no longer wants to be scheduled is not.
  WaitUntilDue();
  ASSERT_EQ(m_Manager->StartJob(), job);
  job->Schedule(50);
  job->shouldSchedule = false;
  m_Manager->EndJob(job, Ok(), true);
  EXPECT_EQ(job->GetState(), Job::NONE);
  EXPECT_FALSE(m_Log.Events().back().reschedule);
}

TEST_F(JobManagerStateTest, AJobThatShouldNotRunEndsCancelledWithoutRunning)
{
  const TestJob::Pointer job = Make("job");
  job->shouldRun = false;
  job->Schedule();
  EXPECT_FALSE(m_Manager->StartJob());
  EXPECT_EQ(job->GetState(), Job::NONE);
  EXPECT_EQ(m_Log.Kinds(job), "scheduled done");
  EXPECT_EQ(job->GetResult()->GetSeverity(), sylv::IStatus::CANCEL_TYPE);
}

TEST_F(JobManagerStateTest, AThrowingShouldRunOrProgressProviderEndsTheJobWithAnError)
{
  // Left about to run for ever before; now the job ends with an error and the next job runs.
  struct ThrowingProvider : sylv::ProgressProvider
  {
    sylv::IProgressMonitor::Pointer CreateMonitor(sylv::SmartPointer<Job>) override
    {
      throw sylv::JobRuntimeException("no monitor today");
    }
  };
  lumlog::Logger::SetStandardErrorEnabled(false);
  const TestJob::Pointer checkFails = Make("check fails");
  checkFails->shouldRunThrows = true;
  checkFails->Schedule();
  const TestJob::Pointer next = Make("next");
  next->Schedule();
  EXPECT_EQ(RunNext(), next);
  ASSERT_EQ(checkFails->GetState(), Job::NONE);
  const sylv::IStatus::Pointer failure = checkFails->GetResult();
  EXPECT_EQ(failure->GetSeverity(), sylv::IStatus::ERROR_TYPE);
  EXPECT_EQ(failure->GetCode(), sylv::JobManager::PLUGIN_ERROR);
  EXPECT_EQ(failure->GetMessage(), QStringLiteral("An internal error occurred while executing the job: check fails"));
  ASSERT_NE(failure->GetException(), nullptr);
  EXPECT_THAT(failure->GetException()->message().toStdString(), HasSubstr("should-run check failed"));
  EXPECT_EQ(m_Log.Kinds(checkFails), "scheduled done");

  m_Manager->SetProgressProvider(sylv::ProgressProvider::Pointer(new ThrowingProvider()));
  const TestJob::Pointer noMonitor = Make("no monitor");
  noMonitor->Schedule();
  EXPECT_FALSE(m_Manager->StartJob());
  EXPECT_EQ(noMonitor->GetState(), Job::NONE);
  EXPECT_EQ(noMonitor->GetResult()->GetSeverity(), sylv::IStatus::ERROR_TYPE);
  EXPECT_THAT(noMonitor->GetResult()->GetException()->message().toStdString(), HasSubstr("no monitor today"));
  EXPECT_EQ(m_Log.Kinds(noMonitor), "scheduled aboutToRun done");
  m_Manager->SetProgressProvider(nullptr);
  lumlog::Logger::SetStandardErrorEnabled(true);
}

TEST_F(JobManagerStateTest, CancelTakesOutWhatWaitsAndAsksWhatRunsToStop)
{
  // Not scheduled: true, and nothing is told.
  const TestJob::Pointer idle = Make("idle");
  EXPECT_TRUE(idle->Cancel());
  EXPECT_EQ(m_Log.Kinds(idle), "");

  // Waiting, sleeping and blocked jobs: taken out, one done event with the cancel status.
  const ResourceRule::Pointer rule(new ResourceRule(1));
  const TestJob::Pointer holder = Make("holder");
  holder->SetRule(rule);
  holder->Schedule();
  ASSERT_EQ(m_Manager->StartJob(), holder);
  const TestJob::Pointer waiting = Make("waiting");
  const TestJob::Pointer sleeping = Make("sleeping");
  const TestJob::Pointer blocked = Make("blocked");
  blocked->SetRule(rule);
  blocked->Schedule();
  ASSERT_FALSE(m_Manager->StartJob());
  ASSERT_EQ(blocked->InternalGetState(), InternalJob::BLOCKED);
  waiting->Schedule();
  sleeping->Schedule(100000);
  for (const TestJob::Pointer & job : { waiting, sleeping, blocked })
  {
    EXPECT_TRUE(job->Cancel());
    EXPECT_EQ(job->GetState(), Job::NONE);
    EXPECT_EQ(m_Log.Kinds(job), "scheduled done");
    EXPECT_EQ(m_Log.Events().back().result->GetSeverity(), sylv::IStatus::CANCEL_TYPE);
    EXPECT_TRUE(job->Cancel()); // again: nothing more
    EXPECT_EQ(m_Log.Count(E::DONE, job), 1);
  }
  EXPECT_FALSE(holder->Previous()); // the blocked job left the chain

  // Running: false; the first call cancels the monitor and calls Canceling once.
  EXPECT_FALSE(holder->Cancel());
  EXPECT_TRUE(holder->GetProgressMonitor()->IsCanceled());
  EXPECT_EQ(holder->cancelings.load(), 1);
  EXPECT_FALSE(holder->Cancel());
  EXPECT_EQ(holder->cancelings.load(), 1);
  EXPECT_EQ(m_Log.Count(E::DONE, holder), 0);
  m_Manager->EndJob(holder, Ok(), true);
  EXPECT_EQ(m_Log.Count(E::DONE, holder), 1);
}

TEST_F(JobManagerStateTest, AJobCancelledAboutToRunEndsWithoutRunning)
{
  const TestJob::Pointer job = Make("job");
  bool answer = true;
  EventLog canceller(E::ABOUT_TO_RUN, [&](const Event & event) { answer = event.job->Cancel(); });
  job->AddJobChangeListener(&canceller);
  job->Schedule();
  EXPECT_FALSE(m_Manager->StartJob());
  EXPECT_FALSE(answer);
  EXPECT_EQ(m_Log.Kinds(job), "scheduled aboutToRun done");
  EXPECT_EQ(job->GetResult()->GetSeverity(), sylv::IStatus::CANCEL_TYPE);
  job->RemoveJobChangeListener(&canceller);

  // The flag went with that run: the next run is not cancelled.
  job->Schedule();
  EXPECT_EQ(RunNext(), job);
}

TEST_F(JobManagerStateTest, LaterRunsCanBeCancelledAgain)
{
  // Before, the run-cancelled flag outlived the run, so no later run could be cancelled.
  const TestJob::Pointer job = Make("job");
  for (int run = 1; run <= 2; ++run)
  {
    job->Schedule();
    ASSERT_EQ(m_Manager->StartJob(), job);
    EXPECT_FALSE(job->Cancel());
    EXPECT_TRUE(job->GetProgressMonitor()->IsCanceled()) << "run " << run;
    EXPECT_EQ(job->cancelings.load(), run);
    m_Manager->EndJob(job, sylv::Status::CANCEL_STATUS(), true);
    EXPECT_FALSE(job->IsRunCanceled());
  }
}

TEST_F(JobManagerStateTest, ACancelRequestDoesNotSurviveSleep)
{
  // Cancelled about to run, then put to sleep before the worker looked again: when the job wakes,
  // its run is not cancelled silently.
  const TestJob::Pointer job = Make("job");
  EventLog listener(E::ABOUT_TO_RUN, [&](const Event & event) {
    EXPECT_FALSE(event.job->Cancel());
    EXPECT_TRUE(event.job->Sleep());
  });
  job->AddJobChangeListener(&listener);
  job->Schedule();
  EXPECT_FALSE(m_Manager->StartJob());
  job->RemoveJobChangeListener(&listener);
  EXPECT_EQ(job->InternalGetState(), Job::SLEEPING);
  EXPECT_FALSE(job->IsAboutToRunCanceled());
  job->WakeUp();
  EXPECT_EQ(RunNext(), job);
  EXPECT_EQ(job->GetResult()->GetSeverity(), sylv::IStatus::OK_TYPE);
}

TEST_F(JobManagerStateTest, SleepAndWakeUp)
{
  const TestJob::Pointer job = Make("job");
  job->Schedule();
  EXPECT_TRUE(job->Sleep());
  EXPECT_EQ(job->InternalGetState(), Job::SLEEPING);
  EXPECT_EQ(job->GetStartTime().epochMicroseconds(), InternalJob::T_INFINITE);
  EXPECT_EQ(m_Log.Kinds(job), "scheduled sleeping");
  EXPECT_TRUE(job->Sleep()); // already asleep: no event
  EXPECT_EQ(m_Log.Kinds(job), "scheduled sleeping");
  EXPECT_EQ(m_Manager->SleepHint(), InternalJob::T_INFINITE);
  EXPECT_FALSE(m_Manager->StartJob());

  job->WakeUp();
  EXPECT_EQ(job->InternalGetState(), Job::WAITING);
  EXPECT_EQ(m_Log.Kinds(job), "scheduled sleeping awake");

  EXPECT_TRUE(job->Sleep());
  ExpectDueAfter(job, 1000, [&] { job->WakeUp(10); });
  EXPECT_EQ(job->InternalGetState(), Job::SLEEPING);
  EXPECT_EQ(m_Log.Kinds(job), "scheduled sleeping awake sleeping"); // no awake event for a delay
  WaitUntilDue();
  ASSERT_EQ(m_Manager->StartJob(), job);
  EXPECT_FALSE(job->Sleep()); // running
  job->WakeUp();              // not sleeping: nothing
  m_Manager->EndJob(job, Ok(), true);
  EXPECT_TRUE(job->Sleep()); // not scheduled: true, nothing happens
  EXPECT_EQ(job->GetState(), Job::NONE);
  try
  {
    job->WakeUp(-1);
    ADD_FAILURE() << "a negative delay was accepted";
  }
  catch (const Poco::AssertionViolationException & exception)
  {
    EXPECT_THAT(exception.displayText(), HasSubstr("delay >= 0"));
  }
}

TEST_F(JobManagerStateTest, SleepWhileBeingScheduledIsNotOverridden)
{
  // Before, the scheduling that followed made the sleeping job wait again.
  const TestJob::Pointer job = Make("job");
  EventLog sleeper(E::SCHEDULED, [](const Event & event) { EXPECT_TRUE(event.job->Sleep()); });
  job->AddJobChangeListener(&sleeper);
  job->Schedule();
  job->RemoveJobChangeListener(&sleeper);
  EXPECT_EQ(job->InternalGetState(), Job::SLEEPING);
  EXPECT_EQ(m_Log.Kinds(job), "scheduled sleeping");
  EXPECT_FALSE(m_Manager->StartJob());
  job->WakeUp();
  EXPECT_EQ(RunNext(), job);
}

TEST_F(JobManagerStateTest, ASleepingJobCannotHoldADueJobBack)
{
  // Suspend; schedule Y, X; sleep X; wake X in 1 ms; sleep Y; resume. Before, Y kept its place
  // stamp while asleep, passed X in the sleeping queue and, never due, kept X from ever running.
  Make("earlier")->Schedule(); // the stamps of Y and X are then above 0
  ASSERT_TRUE(RunNext());
  m_Manager->Suspend();
  const TestJob::Pointer y = Make("Y");
  const TestJob::Pointer x = Make("X");
  y->Schedule();
  x->Schedule();
  ASSERT_GT(y->GetWaitQueueStamp().epochMicroseconds(), 0);
  x->Sleep();
  x->WakeUp(10);
  y->Sleep();
  m_Manager->Resume();
  WaitUntilDue();
  EXPECT_EQ(RunNext(), x);
  EXPECT_EQ(y->InternalGetState(), Job::SLEEPING);
}

TEST_F(JobManagerStateTest, ConflictingJobsTakeTurnsWhileOthersRun)
{
  const ResourceRule::Pointer rule(new ResourceRule(1));
  const TestJob::Pointer first = Make("first");
  const TestJob::Pointer second = Make("second", Job::INTERACTIVE);
  const TestJob::Pointer free = Make("free");
  first->SetRule(rule);
  second->SetRule(ResourceRule::Pointer(new ResourceRule(1)));
  first->Schedule();
  ASSERT_EQ(m_Manager->StartJob(), first);
  EXPECT_FALSE(first->IsBlocking());
  second->Schedule();
  free->Schedule();
  EXPECT_EQ(m_Manager->StartJob(), free); // "second" is blocked on the way
  EXPECT_EQ(second->InternalGetState(), InternalJob::BLOCKED);
  EXPECT_EQ(m_Manager->FindBlockingJob(second), first);
  EXPECT_TRUE(first->IsBlocking()); // a more urgent job waits behind it
  second->SetSystem(true);
  EXPECT_FALSE(first->IsBlocking()); // ... but a system job does not count
  second->SetSystem(false);
  EXPECT_FALSE(free->IsBlocking());
  EXPECT_FALSE(m_Manager->RunNow(second)); // the conflict stands for RunNow too

  // A priority change takes a blocked job back to the waiting queue; the next look blocks it again.
  second->SetPriority(Job::SHORT);
  EXPECT_EQ(m_Manager->SleepHint(), 0);
  EXPECT_FALSE(m_Manager->StartJob());
  EXPECT_EQ(second->InternalGetState(), InternalJob::BLOCKED);
  EXPECT_EQ(m_Manager->SleepHint(), InternalJob::T_INFINITE);

  m_Manager->EndJob(first, Ok(), true);
  EXPECT_EQ(second->InternalGetState(), Job::WAITING);
  EXPECT_EQ(RunNext(), second);
  m_Manager->EndJob(free, Ok(), true);
}

TEST_F(JobManagerStateTest, BlockedJobsAreKeptWhenTheirClientLetsGo)
{
  // Before, a blocked job hung only by uncounted links: dropping it freed a job still linked.
  const int alive = TestJob::alive.load();
  const ResourceRule::Pointer rule(new ResourceRule(1));
  const TestJob::Pointer holder = Make("holder");
  holder->SetRule(rule);
  holder->Schedule();
  ASSERT_EQ(m_Manager->StartJob(), holder);
  for (const char * name : { "a", "b", "c" })
  {
    TestJob::Pointer job = Make(name);
    job->SetRule(rule);
    job->Schedule();
  } // the client's references are gone
  EXPECT_FALSE(m_Manager->StartJob());
  EXPECT_EQ(TestJob::alive.load(), alive + 4);
  m_Manager->EndJob(holder, Ok(), true);
  for (const char * name : { "a", "b", "c" })
  {
    const Job::Pointer job = RunNext();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->GetName(), QString::fromLatin1(name)); // in the order they were blocked
  }
  EXPECT_EQ(m_Log.Count(E::DONE), 4);
  m_Log.Clear();                               // the recorded events hold the jobs too
  EXPECT_EQ(TestJob::alive.load(), alive + 1); // only "holder" is still held (by the test)
}

TEST_F(JobManagerStateTest, NoJobStartsWhileSuspended)
{
  m_Manager->Suspend();
  EXPECT_TRUE(m_Manager->IsSuspended());
  const TestJob::Pointer job = Make("job");
  job->Schedule();
  EXPECT_EQ(m_Manager->SleepHint(), InternalJob::T_INFINITE);
  EXPECT_FALSE(m_Manager->StartJob());
  EXPECT_TRUE(job->Cancel()); // cancelling goes on
  job->Schedule();
  m_Manager->Resume();
  EXPECT_FALSE(m_Manager->IsSuspended());
  EXPECT_EQ(m_Manager->SleepHint(), 0);
  EXPECT_EQ(RunNext(), job);
}

TEST_F(JobManagerStateTest, ShutdownEndsWaitingJobsAndRefusesNewOnes)
{
  const TestJob::Pointer running = Make("running");
  running->Schedule();
  ASSERT_EQ(m_Manager->StartJob(), running);
  const ResourceRule::Pointer rule(new ResourceRule(1));
  running->SetRule(rule);
  const TestJob::Pointer blocked = Make("blocked");
  blocked->SetRule(rule);
  blocked->Schedule();
  ASSERT_FALSE(m_Manager->StartJob());
  const TestJob::Pointer waiting = Make("waiting");
  const TestJob::Pointer sleeping = Make("sleeping");
  waiting->Schedule();
  sleeping->Schedule(100000);

  m_Manager->DoShutdown();
  EXPECT_FALSE(m_Manager->IsActive());
  // Every job dropped is told, once, with the cancel status, and is unlinked.
  for (const TestJob::Pointer & job : { blocked, waiting, sleeping })
  {
    EXPECT_EQ(job->GetState(), Job::NONE);
    EXPECT_EQ(m_Log.Count(E::DONE, job), 1);
    EXPECT_FALSE(job->Next());
    EXPECT_FALSE(job->Previous());
  }
  EXPECT_TRUE(running->GetProgressMonitor()->IsCanceled());
  EXPECT_EQ(running->cancelings.load(), 1);
  try
  {
    waiting->Schedule();
    ADD_FAILURE() << "scheduled after shutdown";
  }
  catch (const sylv::IllegalStateException & exception)
  {
    EXPECT_EQ(exception.message(), "Job manager has been shut down.");
  }
  EXPECT_EQ(waiting->GetState(), Job::NONE);
  m_Manager->EndJob(running, Ok(), true); // the running job still ends, and is not scheduled again
  EXPECT_EQ(m_Log.Count(E::DONE, running), 1);
  EXPECT_TRUE(m_Manager->IsIdle());
}

TEST_F(JobManagerStateTest, BadRulesAndJobsAreRefused)
{
  struct SelfishRule : sylv::ISchedulingRule
  {
    explicit SelfishRule(int broken_)
      : broken(broken_)
    {
    }
    bool Contains(sylv::ISchedulingRule::Pointer rule) const override
    {
      return broken == 1 ? false : broken == 2 ? true : rule.GetPointer() == this;
    }
    bool IsConflicting(sylv::ISchedulingRule::Pointer rule) const override
    {
      return broken == 3 ? false : broken == 4 ? true : rule.GetPointer() == this;
    }
    int broken;
  };
  const std::vector<std::string> texts{ "sptr_rule->Contains(sptr_rule)", "!sptr_rule->Contains(sptr_testRule)",
                                        "sptr_rule->IsConflicting(sptr_rule)", "!sptr_rule->IsConflicting(sptr_testRule)" };
  const TestJob::Pointer job = Make("job");
  const sylv::ISchedulingRule::Pointer good(new SelfishRule(0));
  job->SetRule(good);
  for (int broken = 1; broken <= 4; ++broken)
  {
    try
    {
      job->SetRule(sylv::ISchedulingRule::Pointer(new SelfishRule(broken)));
      ADD_FAILURE() << "rule " << broken << " was accepted";
    }
    catch (const Poco::AssertionViolationException & exception)
    {
      EXPECT_THAT(exception.displayText(), HasSubstr(texts[broken - 1]));
    }
    EXPECT_EQ(job->GetRule(), good); // the job keeps its rule, and the lock was released
  }
  job->SetRule(nullptr);
  EXPECT_FALSE(job->GetRule());
  try
  {
    m_Manager->Schedule(nullptr, 0, false);
    ADD_FAILURE() << "a null job was scheduled";
  }
  catch (const Poco::AssertionViolationException & exception)
  {
    EXPECT_THAT(exception.displayText(), HasSubstr("job"));
  }
  EXPECT_THROW(job->Schedule(-1), Poco::AssertionViolationException);
  EXPECT_EQ(job->GetState(), Job::NONE);
}

TEST_F(JobManagerStateTest, GlobalListenersHearFirstAndAFailingListenerIsLoggedWithItsText)
{
  lumlog::Recorder recorder;
  lumlog::Logger::SetStandardErrorEnabled(false);
  std::vector<std::string> order;
  std::mutex orderMutex;
  EventLog global(E::SCHEDULED, [&](const Event &) {
    std::lock_guard<std::mutex> lock(orderMutex);
    order.push_back("global");
    throw sylv::JobRuntimeException("listener broke");
  });
  EventLog canceled(E::SCHEDULED, [](const Event &) { throw sylv::OperationCanceledException("quiet"); });
  EventLog own(E::SCHEDULED, [&](const Event &) {
    std::lock_guard<std::mutex> lock(orderMutex);
    order.push_back("own");
  });
  m_Manager->AddJobChangeListener(&global);
  m_Manager->AddJobChangeListener(&canceled);
  const TestJob::Pointer job = Make("job");
  job->AddJobChangeListener(&own);
  job->Schedule();
  m_Manager->RemoveJobChangeListener(&global);
  m_Manager->RemoveJobChangeListener(&canceled);
  job->RemoveJobChangeListener(&own);
  lumlog::Logger::SetStandardErrorEnabled(true);

  EXPECT_EQ(order, (std::vector<std::string>{ "global", "own" }));
  EXPECT_EQ(job->InternalGetState(), Job::WAITING); // the operation went on
  const std::vector<lumlog::Message> lines =
    recorder.Find(QStringLiteral("Problems occurred when invoking code from plug-in: org.sylvar.core.jobs"), lumlog::Error);
  ASSERT_EQ(lines.size(), 1u); // the cancellation is not logged
  EXPECT_EQ(lines[0].category, QStringLiteral("Sylvar"));
  EXPECT_THAT(lines[0].text.toStdString(), HasSubstr("listener broke"));
}

TEST_F(JobManagerStateTest, ListenersMayCallTheManagerFromEveryEvent)
{
  // A done event schedules the next job; nothing deadlocks, since no lock is held meanwhile.
  const TestJob::Pointer second = Make("second");
  EventLog chain(E::DONE, [&](const Event & event) {
    if (event.job != second)
    {
      second->Schedule();
    }
  });
  const TestJob::Pointer first = Make("first");
  first->AddJobChangeListener(&chain);
  first->Schedule();
  EXPECT_EQ(RunNext(), first);
  EXPECT_EQ(second->InternalGetState(), Job::WAITING);
  EXPECT_EQ(RunNext(), second);
  first->RemoveJobChangeListener(&chain);
}

TEST_F(JobManagerStateTest, ProgressGroupsAndBlockedReports)
{
  struct BlockingMonitor : sylv::IProgressMonitorWithBlocking
  {
    void BeginTask(const QString &, int) override {}
    void Done() override {}
    void InternalWorked(double) override {}
    bool IsCanceled() override { return false; }
    void SetCanceled(bool) override {}
    void SetTaskName(const QString &) override {}
    void SubTask(const QString &) override {}
    void Worked(int) override {}
    void SetBlocked(sylv::IStatus::Pointer reason_) override { reason = reason_; }
    void ClearBlocked() override { reason = nullptr; }
    sylv::IStatus::Pointer reason;
  };
  const TestJob::Pointer job = Make("Import");
  const sylv::IProgressMonitor::Pointer group = m_Manager->CreateProgressGroup();
  ASSERT_TRUE(group);
  job->SetProgressGroup(group, 10);
  EXPECT_TRUE(job->GetProgressMonitor());
  job->Schedule();
  EXPECT_FALSE(m_Manager->CreateMonitor(job, group, 10)); // only before scheduling

  const sylv::SmartPointer<BlockingMonitor> monitor(new BlockingMonitor());
  m_Manager->ReportBlocked(monitor, job);
  ASSERT_TRUE(monitor->reason);
  EXPECT_EQ(monitor->reason->GetMessage(), QStringLiteral("the user operation is waiting for : Import to complete. "));
  EXPECT_EQ(monitor->reason->GetSeverity(), sylv::IStatus::INFO_TYPE);
  job->SetSystem(true);
  m_Manager->ReportBlocked(monitor, job);
  EXPECT_EQ(monitor->reason->GetMessage(), QStringLiteral("the user operation is waiting for  background work to complete"));
  m_Manager->ReportUnblocked(monitor);
  EXPECT_FALSE(monitor->reason);
  m_Manager->ReportBlocked(sylv::NullProgressMonitor::New(), job); // not blocking-aware: nothing
  EXPECT_EQ(m_Manager->CurrentJob(), nullptr);
}
