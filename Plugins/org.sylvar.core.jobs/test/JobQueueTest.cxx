// The ordered queues and the blocked chains the job manager threads through its jobs.
#include "JobTesting.h"

#include "sylvJobQueue.h"

#include <gtest/gtest.h>

#include <vector>

using namespace jobtest;
using sylv::InternalJob;
using sylv::JobQueue;

namespace
{

class JobQueueTest : public testing::Test
{
protected:
  /** A job with the given start time (and wait-queue stamp, T_NONE by default). */
  TestJob::Pointer Make(const char * name, Poco::Int64 start, Poco::Int64 stamp = InternalJob::T_NONE, int resource = -1)
  {
    const TestJob::Pointer job(new TestJob(QString::fromLatin1(name), m_Manager.GetPointer()));
    job->SetStartTime(start);
    job->SetWaitQueueStamp(Poco::Timestamp(stamp));
    if (resource >= 0)
    {
      job->SetRule(ResourceRule::Pointer(new ResourceRule(resource)));
    }
    return job;
  }

  /** The names of the queue's jobs from the front, dequeuing them. */
  static std::vector<QString> Drain(JobQueue & queue)
  {
    std::vector<QString> names;
    while (const InternalJob::Pointer job = queue.Dequeue())
    {
      names.push_back(static_cast<TestJob *>(job.GetPointer())->GetName());
    }
    return names;
  }

  const TestJobManager::Pointer m_Manager = TestJobManager::Manual();
};

using Names = std::vector<QString>;

} // namespace

TEST_F(JobQueueTest, JobsComeOutByStartTimeAndEqualTimesInArrivalOrder)
{
  JobQueue queue(false);
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_FALSE(queue.Peek());
  EXPECT_FALSE(queue.Dequeue());
  const TestJob::Pointer thirty = Make("30", 30);
  queue.Enqueue(thirty);
  queue.Enqueue(Make("10", 10));
  queue.Enqueue(Make("20", 20));
  queue.Enqueue(Make("20b", 20));
  queue.Enqueue(Make("10b", 10));
  EXPECT_EQ(static_cast<TestJob *>(queue.Peek().GetPointer())->GetName(), QStringLiteral("10"));
  queue.Remove(thirty);
  EXPECT_FALSE(thirty->Next());
  EXPECT_FALSE(thirty->Previous());
  queue.Remove(thirty); // in no list any more: nothing happens
  EXPECT_EQ(Drain(queue), (Names{ "10", "10b", "20", "20b" }));
  EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(JobQueueTest, AnEarlierStampRegainsItsPlaceAndNoStampGivesNoRight)
{
  JobQueue queue(false);
  queue.Enqueue(Make("early", 10, 5));
  queue.Enqueue(Make("late", 20, 9));
  // Later start time, but queued before "late" had been: it passes "late" (not "early").
  queue.Enqueue(Make("returning", 30, 7));
  // Stamps 0 and T_NONE give no such right.
  queue.Enqueue(Make("zero", 25, 0));
  queue.Enqueue(Make("none", 25, InternalJob::T_NONE));
  EXPECT_EQ(Drain(queue), (Names{ "early", "returning", "late", "zero", "none" }));
}

TEST_F(JobQueueTest, AConflictingJobPassesOnlyInAQueueThatAllowsIt)
{
  for (const bool allows : { false, true })
  {
    JobQueue queue(allows);
    queue.Enqueue(Make("back", 20, InternalJob::T_NONE, 1));
    queue.Enqueue(Make("earlier", 10, InternalJob::T_NONE, 1)); // conflicts with "back"
    queue.Enqueue(Make("free", 5));                             // no rule: passes in both
    EXPECT_EQ(Drain(queue), allows ? (Names{ "free", "earlier", "back" }) : (Names{ "free", "back", "earlier" }))
      << "overtaking allowed: " << allows;
  }
}

TEST_F(JobQueueTest, ResortMovesAJobAfterItsTimeChanged)
{
  JobQueue queue(true);
  const TestJob::Pointer a = Make("a", 10);
  queue.Enqueue(a);
  queue.Enqueue(Make("b", 20));
  a->SetStartTime(30);
  queue.Resort(a);
  EXPECT_EQ(Drain(queue), (Names{ "b", "a" }));
}

TEST_F(JobQueueTest, ClearEmptiesTheQueueAndLeavesTheJobsLinksAlone)
{
  JobQueue queue(false);
  std::vector<TestJob::Pointer> jobs{ Make("a", 1), Make("b", 2), Make("c", 3) };
  for (const TestJob::Pointer & job : jobs)
  {
    queue.Enqueue(job);
  }
  const InternalJob * middleNext = jobs[1]->Next().GetPointer();
  const InternalJob * middlePrevious = jobs[1]->Previous().GetPointer();
  queue.Clear();
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_FALSE(queue.Peek());
  EXPECT_EQ(jobs[1]->Next().GetPointer(), middleNext);
  EXPECT_EQ(jobs[1]->Previous().GetPointer(), middlePrevious);
  EXPECT_EQ(middleNext, jobs[0].GetPointer());
  EXPECT_EQ(middlePrevious, jobs[2].GetPointer());
  for (const TestJob::Pointer & job : jobs)
  {
    job->Remove(); // unlink them for the end of the test
  }
}

TEST_F(JobQueueTest, AddLastBuildsAChainBehindARunningJob)
{
  const TestJob::Pointer running = Make("running", 0);
  const TestJob::Pointer a = Make("a", 0);
  const TestJob::Pointer b = Make("b", 0);
  running->AddLast(a);
  running->AddLast(b);
  EXPECT_EQ(running->Previous(), a);
  EXPECT_EQ(a->Previous(), b);
  EXPECT_EQ(b->Next(), a);
  EXPECT_EQ(a->Next(), running);
  EXPECT_FALSE(b->Previous());
  // The first blocked job leaves: the chain closes behind it.
  a->Remove();
  EXPECT_EQ(running->Previous(), b);
  EXPECT_EQ(b->Next(), running);
  b->Remove();
  EXPECT_FALSE(running->Previous());
}

TEST_F(JobQueueTest, ALongQueueIsDestroyedWithoutRecursion)
{
  const int before = TestJob::alive.load();
  {
    JobQueue queue(true);
    for (int i = 0; i < 100000; ++i)
    {
      queue.Enqueue(Make("job", i));
    }
  }
  EXPECT_EQ(TestJob::alive.load(), before);
}
