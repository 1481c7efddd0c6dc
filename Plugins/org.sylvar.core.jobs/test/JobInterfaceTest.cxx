// What clients see of a job and of the small classes around it, before any scheduling.
#include "JobTesting.h"

#include "sylvJobExceptions.h"
#include "sylvJobStatus.h"
#include "sylvNullProgressMonitor.h"
#include "sylvQualifiedName.h"

#include <Poco/Exception.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using namespace jobtest;
using sylv::IJobChangeListener;
using sylv::Job;
using testing::HasSubstr;

TEST(JobInterface, ANewJobIsUnscheduledWithTheDefaults)
{
  // A manual manager has no workers, so a job moves on only when the test itself calls StartJob
  // and EndJob.
  const TestJobManager::Pointer manager = TestJobManager::Manual();
  const TestJob::Pointer job(new TestJob(QStringLiteral("Import"), manager.GetPointer()));
  EXPECT_EQ(job->GetState(), Job::NONE);
  EXPECT_EQ(job->GetPriority(), Job::LONG);
  EXPECT_FALSE(job->GetRule());
  EXPECT_FALSE(job->GetResult());
  EXPECT_FALSE(job->GetProgressMonitor());
  EXPECT_EQ(job->GetThread(), nullptr);
  EXPECT_FALSE(job->IsSystem());
  EXPECT_FALSE(job->IsUser());
  EXPECT_EQ(job->ToString(), QStringLiteral("Import(%1)").arg(job->GetJobNumber()));

  const TestJob::Pointer next(new TestJob(QStringLiteral("Export"), manager.GetPointer()));
  // Numbers grow in order of creation; the test relies on the order, not on the two being
  // consecutive.
  EXPECT_GT(next->GetJobNumber(), job->GetJobNumber());
  // A job "equals" another job that starts at or after it.
  EXPECT_TRUE(*job == next.GetPointer());
  // Comparing with an object that is not a job gives false instead of failing.
  EXPECT_FALSE(*job == manager.GetPointer());
}

TEST(JobInterface, ThePublicStateFoldsTheInternalStates)
{
  const TestJobManager::Pointer manager = TestJobManager::Manual();
  const ResourceRule::Pointer rule(new ResourceRule(1));
  const TestJob::Pointer first(new TestJob(QStringLiteral("first"), manager.GetPointer()));
  const TestJob::Pointer second(new TestJob(QStringLiteral("second"), manager.GetPointer()));
  // Both jobs share one rule, and a rule conflicts with itself, so only one of them can run at a
  // time.
  first->SetRule(rule);
  second->SetRule(rule);
  first->Schedule();
  second->Schedule();
  // The first job must be running before the next StartJob call, since a job is blocked only
  // behind a running one.
  ASSERT_EQ(manager->StartJob(), first);
  // The second job is blocked behind the first when it is next asked for.
  ASSERT_FALSE(manager->StartJob());
  EXPECT_EQ(second->InternalGetState(), sylv::InternalJob::BLOCKED);
  EXPECT_EQ(second->GetState(), Job::WAITING);

  // About to run reads as running: a listener of the about-to-run event sees it.
  int stateWhileAboutToRun = -1;
  EventLog log(IJobChangeListener::Events::ABOUT_TO_RUN, [&](const Event & event) {
    stateWhileAboutToRun = event.job->GetState();
    EXPECT_EQ(static_cast<TestJob *>(event.job.GetPointer())->InternalGetState(), sylv::InternalJob::ABOUT_TO_RUN);
  });
  second->AddJobChangeListener(&log);
  // Ending the first job releases the second from behind it, so the next StartJob can take it
  // through about-to-run to running.
  manager->EndJob(first, Ok(), true);
  ASSERT_EQ(manager->StartJob(), second);
  EXPECT_EQ(stateWhileAboutToRun, Job::RUNNING);
  // The listener was registered as a bare pointer to a local, so it is taken off before the log
  // goes out of scope.
  second->RemoveJobChangeListener(&log);
}

TEST(JobInterface, SetPriorityAcceptsOnlyTheFivePriorities)
{
  const TestJobManager::Pointer manager = TestJobManager::Manual();
  const TestJob::Pointer job(new TestJob(QStringLiteral("job"), manager.GetPointer()));
  // DECORATE comes twice so that setting the priority a job already has is covered too.
  for (int priority : { Job::INTERACTIVE, Job::SHORT, Job::LONG, Job::BUILD, Job::DECORATE, Job::DECORATE })
  {
    job->SetPriority(priority);
    EXPECT_EQ(job->GetPriority(), priority);
  }
  // None of these is a priority constant; 25 shows that the setter compares with the five values
  // rather than checking a range.
  for (int priority : { 0, 25, 60, -10 })
  {
    try
    {
      job->SetPriority(priority);
      // ADD_FAILURE records the failure without leaving the test, so the remaining values are
      // still tried.
      ADD_FAILURE() << "priority " << priority << " was accepted";
    }
    catch (const sylv::IllegalArgumentException & exception)
    {
      // The exception carries the refused value as its code and leaves the message empty, so a
      // caller reads the reason from code().
      EXPECT_EQ(exception.code(), priority);
      EXPECT_EQ(exception.message(), "");
    }
    // DECORATE is what the first loop set last; a refused value must leave it in place.
    EXPECT_EQ(job->GetPriority(), Job::DECORATE);
  }
}

TEST(JobInterface, TheUserFlagChangesOnlyWhileUnscheduledTheSystemFlagAlways)
{
  const TestJobManager::Pointer manager = TestJobManager::Manual();
  const TestJob::Pointer job(new TestJob(QStringLiteral("job"), manager.GetPointer()));
  job->SetUser(true);
  EXPECT_TRUE(job->IsUser());
  // With no worker to take it, the job stays WAITING for the rest of the test, which makes the
  // flag checks below repeatable.
  job->Schedule();
  ASSERT_EQ(job->GetState(), Job::WAITING);
  job->SetSystem(true);
  EXPECT_TRUE(job->IsSystem());
  try
  {
    job->SetUser(false);
    ADD_FAILURE() << "the user flag changed on a waiting job";
  }
  catch (const sylv::IllegalStateException & exception)
  {
    // Unlike the refused priority, this exception has code 0: the job's state is at fault, not the
    // argument.
    EXPECT_EQ(exception.code(), 0);
  }
  EXPECT_TRUE(job->IsUser());
  EXPECT_EQ(job->GetState(), Job::WAITING); // the flags left the state alone
  job->SetSystem(false);
  EXPECT_FALSE(job->IsSystem());
  // GetState folds several internal states into one, so the unfolded state is compared as well,
  // after a flag was set and cleared.
  EXPECT_EQ(job->InternalGetState(), Job::WAITING);
}

TEST(JobInterface, ListenersAreAddedOncePerKindAndOnlyForTheirKinds)
{
  const TestJobManager::Pointer manager = TestJobManager::Manual();
  const TestJob::Pointer job(new TestJob(QStringLiteral("job"), manager.GetPointer()));
  using E = IJobChangeListener::Events;
  // The mask combines two kinds with |, so the scheduled and about-to-run events of the same run
  // must not reach this log.
  EventLog doneAndRunning(E::DONE | E::RUNNING);
  EventLog twice;
  EventLog never(E::NONE);
  EventLog removed;
  EventLog notAdded;
  job->AddJobChangeListener(&doneAndRunning);
  job->AddJobChangeListener(&twice);
  // The second add of the same listener must not double its events; the expected text below holds
  // each kind once.
  job->AddJobChangeListener(&twice);
  job->AddJobChangeListener(&never);
  job->AddJobChangeListener(&removed);
  // Null is accepted by both the add and the remove call and has no effect on the listeners
  // already there.
  job->AddJobChangeListener(nullptr);
  job->RemoveJobChangeListener(&removed);
  job->RemoveJobChangeListener(&notAdded);
  job->RemoveJobChangeListener(nullptr);

  job->Schedule();
  // The job is the only one scheduled, so StartJob returns it, and this one line produces the last
  // three events of the run.
  manager->EndJob(manager->StartJob(), Ok(), true);

  EXPECT_EQ(doneAndRunning.Kinds(job), "running done");
  EXPECT_EQ(twice.Kinds(job), "scheduled aboutToRun running done");
  EXPECT_EQ(never.Events().size(), 0u);
  EXPECT_EQ(removed.Events().size(), 0u);

  // Added twice, removed once: gone.
  job->RemoveJobChangeListener(&twice);
  // Emptied so that the size check below counts only what the second scheduling would add.
  twice.Clear();
  // The scheduled event comes during this call, so a listener still registered would already have
  // recorded it by the next line.
  job->Schedule();
  EXPECT_EQ(twice.Events().size(), 0u);
  job->RemoveJobChangeListener(&doneAndRunning);
}

TEST(JobInterface, QualifiedNamesCompareHashAndPrintByTheirParts)
{
  const sylv::QualifiedName plain("", "local");
  EXPECT_EQ(plain.ToString(), "local");
  // The local name does not enter the hash when the qualifier is empty, so other unqualified names
  // would give 0 as well.
  EXPECT_EQ(plain.HashCode(), 0u);
  EXPECT_EQ(sylv::QualifiedName("org.tarvic", "job").ToString(), "org.tarvic:job");
  EXPECT_NE(sylv::QualifiedName("org.tarvic", "job").HashCode(), 0u);
  EXPECT_TRUE(sylv::QualifiedName("a", "b") == sylv::QualifiedName("a", "b"));
  EXPECT_FALSE(sylv::QualifiedName("a", "b") == sylv::QualifiedName("a", "c"));
  // The qualifier decides first: "a" sorts before "b" although the local name "z" sorts after "a".
  EXPECT_TRUE(sylv::QualifiedName("a", "z") < sylv::QualifiedName("b", "a"));
  EXPECT_TRUE(sylv::QualifiedName("a", "b") < sylv::QualifiedName("a", "c"));
  EXPECT_FALSE(sylv::QualifiedName("a", "c") < sylv::QualifiedName("a", "b"));
  // A name is not less than itself, which ordered containers such as std::map need to recognise an
  // equal key.
  EXPECT_FALSE(sylv::QualifiedName("a", "b") < sylv::QualifiedName("a", "b"));
  try
  {
    sylv::QualifiedName("qualifier", "");
    ADD_FAILURE() << "an empty local name was accepted";
  }
  catch (const Poco::AssertionViolationException & exception)
  {
    // Poco puts the source text of the failed condition in the message, so renaming the
    // constructor's parameter would break this check.
    EXPECT_THAT(exception.displayText(), HasSubstr("!localName.empty()"));
  }
}

TEST(JobInterface, TheNullProgressMonitorKeepsOnlyTheCancelFlag)
{
  const sylv::NullProgressMonitor::Pointer monitor = sylv::NullProgressMonitor::New();
  monitor->BeginTask(QStringLiteral("task"), 10);
  // Reported work leaves the cancel flag alone.
  monitor->Worked(3);
  EXPECT_FALSE(monitor->IsCanceled());
  monitor->SetCanceled(true);
  EXPECT_TRUE(monitor->IsCanceled());
  // The flag can be cleared again, so a cancel is not permanent for a monitor that is used
  // further.
  monitor->SetCanceled(false);
  EXPECT_FALSE(monitor->IsCanceled());
}

TEST(JobInterface, TheExceptionsNameThemselvesAndCopyTheirType)
{
  struct Case
  {
    // Held through the base class so that name, clone and rethrow are reached by virtual dispatch,
    // as in code that catches Poco::Exception.
    std::shared_ptr<Poco::Exception> exception;
    const char * name;
    // Whether the type derives from Poco::RuntimeException: a handler for that base does not catch
    // IllegalArgumentException, but does catch the other four.
    bool runtime;
  };
  // The names are not uniform: two end in "Exception" and three do not, and displayText shows them
  // as they are.
  const std::vector<Case> cases{ { std::make_shared<sylv::FinallyThrowException>("m", 4), "FinallyThrow", true },
                                 { std::make_shared<sylv::IllegalArgumentException>("m", 4), "IllegalArgument", false },
                                 { std::make_shared<sylv::IllegalStateException>("m", 4), "IllegalState", true },
                                 { std::make_shared<sylv::InterruptedException>("m", 4), "Interrupted Exception", true },
                                 { std::make_shared<sylv::JobRuntimeException>("m", 4), "Job Runtime Exception", true } };
  for (const Case & each : cases)
  {
    EXPECT_STREQ(each.exception->name(), each.name);
    EXPECT_EQ(dynamic_cast<Poco::RuntimeException *>(each.exception.get()) != nullptr, each.runtime) << each.name;
    // Poco's clone returns a new object that the caller owns, hence the unique_ptr.
    const std::unique_ptr<Poco::Exception> copy(each.exception->clone());
    EXPECT_STREQ(copy->name(), each.name);
    // A type that inherited clone from its base would yield a copy of the base, and the class name
    // would give that away.
    EXPECT_STREQ(copy->className(), each.exception->className());
    EXPECT_EQ(copy->code(), 4);
    // The text is the name, a colon and the message, for example "IllegalState: m"; the code 4
    // does not appear in it.
    EXPECT_EQ(copy->displayText(), std::string(each.name) + ": m");
    try
    {
      // Like clone, rethrow has to be overridden in each type; otherwise the object thrown would
      // be cut down to its base and report the base's name.
      each.exception->rethrow();
    }
    catch (const Poco::Exception & thrown)
    {
      EXPECT_STREQ(thrown.name(), each.name);
    }
  }
  // The inner exception is a temporary that ends with this statement, so the checks below rely on
  // the outer one keeping its own copy.
  const sylv::IllegalStateException nested("outer", sylv::JobRuntimeException("inner"), 7);
  ASSERT_NE(nested.nested(), nullptr);
  EXPECT_STREQ(nested.nested()->name(), "Job Runtime Exception");
  // The constructor with an argument joins it to the message with a colon, so no separate argument
  // is left to read.
  EXPECT_EQ(sylv::IllegalStateException("m", "arg").message(), "m: arg");
}

TEST(JobInterface, PrintStateNamesTheStates)
{
  // The states are single bits, but PrintState compares the whole value: 3 has the bits of
  // SLEEPING and WAITING and is still UNKNOWN, as is the unused bit 64.
  const std::vector<std::pair<int, std::string>> cases{ { 0, "NONE" },          { 1, "SLEEPING" },
                                                        { 2, "WAITING" },       { 3, "UNKNOWN" },
                                                        { 4, "RUNNING" },       { 8, "BLOCKED" },
                                                        { 16, "ABOUT_TO_RUN" }, { 32, "ABOUT_TO_SCHEDULE" },
                                                        { 64, "UNKNOWN" } };
  for (const auto & [state, name] : cases)
  {
    // The state is added to the failure text because the loop shares one line for nine cases.
    EXPECT_EQ(sylv::JobManager::PrintState(state), name) << state;
  }
}

TEST(JobInterface, AJobStatusNamesItsJobAndThePlugin)
{
  const TestJobManager::Pointer manager = TestJobManager::Manual();
  const TestJob::Pointer job(new TestJob(QStringLiteral("job"), manager.GetPointer()));
  // No plug-in id or code is passed: the constructor supplies both, which is what the checks below
  // pin down.
  const sylv::JobStatus::Pointer status(
    new sylv::JobStatus(sylv::IStatus::WARNING_TYPE, job, QStringLiteral("slow"), SYLV_STATUS_LOC));
  EXPECT_EQ(status->GetJob(), job);
  EXPECT_EQ(status->GetPluginId(), QStringLiteral("org.sylvar.core.jobs"));
  EXPECT_EQ(status->GetCode(), 1);
  EXPECT_EQ(status->GetMessage(), QStringLiteral("slow"));
  // ASYNC_FINISH has OK severity, so code that looks at the severity alone cannot tell it from an
  // ordinary success.
  EXPECT_EQ(Job::ASYNC_FINISH->GetSeverity(), sylv::IStatus::OK_TYPE);
  EXPECT_EQ(Job::ASYNC_FINISH->GetCode(), 1);
  EXPECT_EQ(Job::ASYNC_FINISH->GetPluginId(), sylv::JobManager::PI_JOBS());
}
