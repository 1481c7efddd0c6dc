// The data storage's lock guards only its own lists: the code it calls (listeners told of a change,
// conditions given to a query) runs without it, so that code may wait for another thread that uses
// the storage. Code that queries the storage under a lock of its own (the job manager asking a
// data-storage access rule) relies on it. Built also into the sanitizer build of the job tests.
#include "orvaDataNode.h"
#include "orvaNodePredicateBase.h"
#include "orvaStandaloneDataStorage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace
{

using orva::DataNode;

DataNode::Pointer Named(const std::string & name)
{
  auto node = DataNode::New();
  node->SetName(name);
  return node;
}

std::vector<std::string> NamesOf(const orva::DataStorage::SetOfObjects * nodes)
{
  std::vector<std::string> names;
  for (const auto & node : *nodes)
  {
    names.push_back(node->GetName());
  }
  return names;
}

/** Runs work on other threads, waiting for each boundedly: when the storage stays locked, the work
 *  cannot end until the storage's caller returns, so the threads are joined only then (by Join or
 *  the destructor; declare it after the storage). */
class OtherThreads
{
public:
  ~OtherThreads() { Join(); }

  /** False when `work` did not end in time (the storage stayed locked). */
  bool Do(const std::function<void()> & work)
  {
    m_Running.push_back(std::async(std::launch::async, work));
    return m_Running.back().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  }

  void Join()
  {
    for (std::future<void> & running : m_Running)
    {
      running.wait();
    }
    m_Running.clear();
  }

private:
  std::vector<std::future<void>> m_Running;
};

/** A condition that runs a function of the test for each node. */
class CallbackPredicate : public orva::NodePredicateBase
{
public:
  using Self = CallbackPredicate;
  using Pointer = itk::SmartPointer<Self>;
  itkNewMacro(Self);

  bool CheckNode(const DataNode * node) const override { return check(node); }

  std::function<bool(const DataNode *)> check;
};

} // namespace

TEST(DataStorageThreads, AConditionRunsWithoutTheStoragesLock)
{
  auto storage = orva::StandaloneDataStorage::New();
  auto parent = Named("parent");
  storage->Add(parent);
  storage->Add(Named("child"), parent);
  OtherThreads other;
  bool changedMeanwhile = false;
  auto condition = CallbackPredicate::New();
  condition->check = [&](const DataNode *) {
    changedMeanwhile = other.Do([&] { storage->Add(Named("meanwhile")); });
    return true;
  };
  EXPECT_EQ(NamesOf(storage->GetDerivations(parent, condition)), (std::vector<std::string>{ "child" }));
  other.Join();
  EXPECT_TRUE(changedMeanwhile) << "the storage stayed locked while the condition ran";
  EXPECT_EQ(NamesOf(storage->GetAll()), (std::vector<std::string>{ "parent", "child", "meanwhile" }));
}

TEST(DataStorageThreads, ListenersAreToldWithoutTheStoragesLock)
{
  // While a listener runs, another thread asks the queries a scheduling rule asks, and changes the
  // storage.
  auto storage = orva::StandaloneDataStorage::New();
  auto parent = Named("parent");
  auto child = Named("child");
  storage->Add(parent);
  OtherThreads other;
  std::vector<std::string> told;
  auto useFromAnotherThread = [&](const char * event, const DataNode * node) {
    const bool inTime = other.Do([&storage, node, event] {
      storage->GetAll();
      storage->GetSources(node, nullptr, true);
      storage->GetDerivations(node, nullptr, true);
      storage->Add(Named(std::string("during ") + event));
    });
    told.push_back(std::string(event) + (inTime ? "" : " (the storage stayed locked)"));
  };
  const auto added = storage->AddNodeEvent.AddListener([&](const DataNode * node) {
    if (node == child)
    {
      useFromAnotherThread("add", node);
    }
  });
  const auto changed = storage->ChangedNodeEvent.AddListener([&](const DataNode * node) {
    if (node == child)
    {
      useFromAnotherThread("change", node);
    }
  });
  const auto removed = storage->RemoveNodeEvent.AddListener([&](const DataNode * node) {
    if (node == child)
    {
      useFromAnotherThread("remove", node);
    }
  });
  storage->Add(child, parent);
  child->SetVisibility(false);
  storage->Remove(child);
  other.Join();
  storage->AddNodeEvent.RemoveListener(added);
  storage->ChangedNodeEvent.RemoveListener(changed);
  storage->RemoveNodeEvent.RemoveListener(removed);
  EXPECT_EQ(told, (std::vector<std::string>{ "add", "change", "remove" }));
  EXPECT_EQ(NamesOf(storage->GetAll()),
            (std::vector<std::string>{ "parent", "during add", "during change", "during remove" }));
}
