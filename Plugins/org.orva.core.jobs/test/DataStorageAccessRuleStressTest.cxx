// The data-storage access rule in a job manager with workers, while another thread changes the
// storage and a storage listener schedules jobs: jobs that add and remove a parent and its child
// never run at once, jobs on unrelated nodes do, and nothing deadlocks. Runs under the watchdog of
// JobTestMain; built and run also under ThreadSanitizer and AddressSanitizer.
#include "NamedNode.h"
#include "orvaDataStorageAccessRule.h"

#include "JobTesting.h"
#include "orvaStandaloneDataStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using jobtest::Gate;
using jobtest::TestJob;
using jobtest::TestJobManager;
using orva::DataNode;
using orva::DataStorageAccessRule;
using sylv::Job;
using E = sylv::IJobChangeListener::Events;

namespace
{

using orva::testing::NamedNode;


/** Counts the adding and the removing jobs inside at once; an adding job inside beside a removing
 *  one is an overlap. */
class AddRemoveExclusion
{
public:
  void Use(DataStorageAccessRule::RuleType type, const std::function<void()> & work)
  {
    const int mine = type == DataStorageAccessRule::ADDING ? 0 : 1;
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      if (m_Inside[1 - mine] > 0)
      {
        ++m_Overlaps;
      }
      ++m_Inside[mine];
    }
    work();
    std::lock_guard<std::mutex> lock(m_Mutex);
    --m_Inside[mine];
  }

  int Overlaps() const
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Overlaps;
  }

private:
  mutable std::mutex m_Mutex;
  std::array<int, 2> m_Inside{ { 0, 0 } };
  int m_Overlaps = 0;
};

/** A little work that the scheduler can interleave. */
void Spin(int microseconds)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  while (std::chrono::steady_clock::now() < end)
  {
    std::this_thread::yield();
  }
}

/** Runs its function when it goes out of scope. */
struct Finally
{
  std::function<void()> function;
  ~Finally() { function(); }
};

const std::array<int, 5> Priorities{ { Job::INTERACTIVE, Job::SHORT, Job::LONG, Job::BUILD, Job::DECORATE } };

} // namespace

TEST(DataStorageAccessRuleStress, AddAndRemoveJobsOnAParentAndChildNeverOverlapWhileJobsOnUnrelatedNodesDo)
{
  const std::uint32_t seed = jobtest::TestSeed();
  std::mt19937 random(seed);
  const orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  const DataNode::Pointer parent = NamedNode("parent");
  const DataNode::Pointer child = NamedNode("child");
  const DataNode::Pointer home = NamedNode("home"); // where the unrelated jobs add and remove
  storage->Add(parent);
  storage->Add(child, parent);
  storage->Add(home);
  const TestJobManager::Pointer manager = TestJobManager::WithWorkers();

  // A storage listener that calls into the job manager: every node about to go gets a job with a
  // rule on it. The storage tells it without holding its lock, while the manager asks rules, and
  // so the storage, under its own.
  std::atomic<int> followers{ 0 };
  const auto listener = storage->RemoveNodeEvent.AddListener([&](const DataNode * node) {
    TestJob::Pointer follower(new TestJob(QStringLiteral("follower"), manager.GetPointer()));
    follower->SetRule(DataStorageAccessRule::Pointer(
      new DataStorageAccessRule(storage.GetPointer(), const_cast<DataNode *>(node), DataStorageAccessRule::REMOVING)));
    follower->Schedule();
    ++followers;
  });

  AddRemoveExclusion pair;
  jobtest::EventLog done(E::DONE);

  // Another thread changes the storage all the while: nodes come and go under the parent, the
  // child, the unrelated home and at the top, so the answers the rules get keep changing.
  std::atomic<bool> stop{ false };
  std::atomic<int> changes{ 0 };
  std::thread changer([&, changerSeed = seed + 1] {
    std::mt19937 pick(changerSeed);
    const std::array<DataNode *, 4> parents{ { nullptr, parent, child, home } };
    while (!stop.load())
    {
      const DataNode::Pointer node = NamedNode("passing");
      storage->Add(node, parents[pick() % parents.size()]);
      storage->Remove(node);
      changes += 2;
    }
  });
  // Also when an assertion below ends the test early.
  const Finally teardown{ [&] {
    stop = true;
    changer.join();
    EXPECT_TRUE(jobtest::Eventually([&] { return manager->IsIdle(); })) << "jobs were lost";
    storage->RemoveNodeEvent.RemoveListener(listener);
    manager->DoShutdown();
  } };

  const int rounds = 150;
  for (int round = 0; round < rounds; ++round)
  {
    std::vector<TestJob::Pointer> jobs;
    auto make = [&](const QString & name, DataStorageAccessRule::RuleType type, const DataNode::Pointer & node,
                    TestJob::Body body) {
      TestJob::Pointer job(new TestJob(name, manager.GetPointer(), std::move(body)));
      job->SetRule(DataStorageAccessRule::Pointer(new DataStorageAccessRule(storage.GetPointer(), node, type)));
      job->SetPriority(Priorities[random() % Priorities.size()]);
      job->AddJobChangeListener(&done);
      jobs.push_back(job);
    };
    // On the pair: every adding job conflicts with every removing one (parent and child, or the
    // same node).
    for (const auto & target :
         { std::make_pair(DataStorageAccessRule::ADDING, child), std::make_pair(DataStorageAccessRule::REMOVING, parent),
           std::make_pair(DataStorageAccessRule::ADDING, parent), std::make_pair(DataStorageAccessRule::REMOVING, child) })
    {
      const DataStorageAccessRule::RuleType type = target.first;
      make(QStringLiteral("pair"), type, target.second, [&pair, type, &storage, &parent](TestJob &, const auto &) {
        pair.Use(type, [&] {
          storage->GetDerivations(parent);
          Spin(30);
        });
        return jobtest::Ok();
      });
    }
    // Unrelated: one job adds a new node under the home, another removes a sibling of it; each
    // waits inside for the other, which only works when the manager lets them run together.
    const DataNode::Pointer added = NamedNode("added");
    const DataNode::Pointer removed = NamedNode("removed");
    storage->Add(removed, home);
    const auto adderInside = std::make_shared<Gate>();
    const auto removerInside = std::make_shared<Gate>();
    const auto meetings = std::make_shared<std::atomic<int>>(0);
    make(QStringLiteral("add unrelated"), DataStorageAccessRule::ADDING, added, [=](TestJob &, const auto &) {
      adderInside->Open();
      *meetings += removerInside->Wait() ? 1 : 0;
      storage->Add(added, home);
      return jobtest::Ok();
    });
    make(QStringLiteral("remove unrelated"), DataStorageAccessRule::REMOVING, removed, [=](TestJob &, const auto &) {
      removerInside->Open();
      *meetings += adderInside->Wait() ? 1 : 0;
      storage->Remove(removed);
      return jobtest::Ok();
    });

    std::shuffle(jobs.begin(), jobs.end(), random);
    for (const TestJob::Pointer & job : jobs)
    {
      job->Schedule(random() % 4 == 0 ? random() % 3 : 0);
    }
    ASSERT_TRUE(done.WaitFor(E::DONE, int(jobs.size()) * (round + 1))) << "round " << round << ": jobs were lost";
    ASSERT_EQ(meetings->load(), 2) << "round " << round << ": jobs on unrelated nodes were kept apart";
    for (const TestJob::Pointer & job : jobs)
    {
      EXPECT_EQ(job->runs.load(), 1);
      job->RemoveJobChangeListener(&done);
    }
  }
  EXPECT_EQ(pair.Overlaps(), 0) << "an adding and a removing job on the parent and child ran at once";
  EXPECT_GT(changes.load(), 0);
  EXPECT_GE(followers.load(), rounds); // one per unrelated removal, more from the other thread
  std::cout << "[ storage  ] " << changes.load() << " changes by the other thread, " << followers.load()
            << " jobs scheduled by the storage listener\n";
}
