// The data-storage access rule alone and in a job manager: which rules conflict (asked both ways),
// what it contains, which nodes it accepts, and that the manager keeps conflicting jobs apart.
#include "NamedNode.h"
#include "orvaDataStorageAccessRule.h"

#include "JobTesting.h"
#include "orvaStandaloneDataStorage.h"

#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <string>

using jobtest::TestJob;
using jobtest::TestJobManager;
using orva::DataNode;
using orva::DataStorageAccessRule;
using Rule = DataStorageAccessRule;

namespace
{

using orva::testing::NamedNode;


/** Two storages:
 *    first:  parent ── child ── grandchild      stranger
 *    second: other, child (the same node object as in the first storage)
 *  and a node that is in neither ("newcomer"). */
class AccessRule : public ::testing::Test
{
protected:
  // Runs before each test on newly constructed members, so a test may add or remove nodes without
  // affecting the next one.
  void SetUp() override
  {
    first->Add(parent);
    first->Add(child, parent);
    first->Add(grandchild, child);
    first->Add(stranger);
    second->Add(other);
    // Added without a parent here: the link between child and parent is known to the first storage
    // alone.
    second->Add(child);
  }

  // Whatever the rule's constructor throws passes through to the caller, which the tests of
  // refused rules rely on.
  Rule::Pointer Make(Rule::RuleType type, const orva::DataStorage::Pointer & storage, const DataNode::Pointer & node)
  {
    return Rule::Pointer(new Rule(storage, node, type));
  }

  const orva::StandaloneDataStorage::Pointer first = orva::StandaloneDataStorage::New();
  const orva::StandaloneDataStorage::Pointer second = orva::StandaloneDataStorage::New();
  const DataNode::Pointer parent = NamedNode("parent");
  const DataNode::Pointer child = NamedNode("child");
  const DataNode::Pointer grandchild = NamedNode("grandchild");
  const DataNode::Pointer stranger = NamedNode("stranger");
  const DataNode::Pointer other = NamedNode("other");
  // Left out of SetUp on purpose; tests that need a node unknown to both storages use it.
  const DataNode::Pointer newcomer = NamedNode("newcomer");
};

TEST_F(AccessRule, ConflictsBetweenAnAdditionAndARemovalOfDirectlyRelatedNodesOfOneStorage)
{
  // Holds raw pointers only, as the fixture keeps the storages and nodes alive for the whole test.
  struct Case
  {
    const char * what;
    Rule::RuleType firstType;
    orva::DataStorage * firstStorage;
    DataNode * firstNode;
    Rule::RuleType secondType;
    orva::DataStorage * secondStorage;
    DataNode * secondNode;
    bool conflict;
  };
  const Rule::RuleType A = Rule::ADDING;
  const Rule::RuleType R = Rule::REMOVING;
  const Case cases[] = {
    { "adding a child, removing its parent", A, first, child, R, first, parent, true },
    { "adding a parent, removing its child", A, first, parent, R, first, child, true },
    { "adding and removing the same node", A, first, child, R, first, child, true },
    { "adding a grandchild, removing its grandparent", A, first, grandchild, R, first, parent, false },
    { "adding and removing unrelated nodes", A, first, stranger, R, first, parent, false },
    { "adding a node not yet in the storage, removing a node", A, first, newcomer, R, first, parent, false },
    { "adding a node twice", A, first, child, A, first, child, false },
    { "adding a parent and its child", A, first, parent, A, first, child, false },
    { "removing a node twice", R, first, child, R, first, child, false },
    { "removing a parent and its child", R, first, parent, R, first, child, false },
    { "adding to one storage, removing from another", A, first, parent, R, second, other, false },
    { "one node in two storages, added to one, removed from the other", A, first, child, R, second, child, false },
  };
  for (const Case & c : cases)
  {
    // Nodes of removing rules must already be in their storage, or construction would throw before
    // anything is compared. This is why the second-storage cases remove `other` or `child`.
    const Rule::Pointer mine = Make(c.firstType, c.firstStorage, c.firstNode);
    const Rule::Pointer theirs = Make(c.secondType, c.secondStorage, c.secondNode);
    // Both directions are asked because each rule looks up the relatives of its own node. In the
    // first case the adding rule finds parent among child's direct sources, while the removing
    // rule finds child among parent's direct derivations. For grandchild the direct sources hold
    // only child, so parent gives no conflict.
    EXPECT_EQ(mine->IsConflicting(theirs), c.conflict) << c.what << ", asked of the first rule";
    EXPECT_EQ(theirs->IsConflicting(mine), c.conflict) << c.what << ", asked of the second rule";
    EXPECT_FALSE(mine->Contains(theirs)) << c.what;
    EXPECT_FALSE(theirs->Contains(mine)) << c.what;
  }
}

TEST_F(AccessRule, ContainsAndConflictsWithItselfButWithNoRuleOfAnotherKind)
{
  // Both types matter: two rules of equal type do not conflict, so the identity check has to come
  // before the type comparison for a rule to conflict with itself.
  for (Rule::RuleType type : { Rule::ADDING, Rule::REMOVING })
  {
    const Rule::Pointer rule = Make(type, first, child);
    EXPECT_TRUE(rule->Contains(rule));
    EXPECT_TRUE(rule->IsConflicting(rule));
    // Not even a rule with the same storage, node and type is contained.
    EXPECT_FALSE(rule->Contains(Make(type, first, child)));
    const jobtest::ResourceRule::Pointer foreign(new jobtest::ResourceRule(1));
    EXPECT_FALSE(rule->Contains(foreign));
    // The cast to a data-storage rule yields null for a foreign rule, which ends the question with
    // false before any storage is asked.
    EXPECT_FALSE(rule->IsConflicting(foreign));
  }
  EXPECT_STREQ(Rule::GetStaticClassName(), "DataStorageAccessRule");
  EXPECT_EQ(Make(Rule::ADDING, first, child)->GetClassName(), QStringLiteral("DataStorageAccessRule"));
}

TEST_F(AccessRule, ARemovalNeedsANodeOfTheStorageAnAdditionDoesNot)
{
  // Caught by hand rather than with EXPECT_THROW so that the code and the message can be checked
  // too: the exception is thrown with neither set.
  try
  {
    Make(Rule::REMOVING, first, newcomer);
    FAIL() << "a removal of a node that is not in the storage was accepted";
  }
  catch (const Poco::NotFoundException & error)
  {
    EXPECT_EQ(error.code(), 0);
    EXPECT_EQ(error.message(), "");
  }
  EXPECT_THROW(Make(Rule::REMOVING, first, other), Poco::NotFoundException); // a node of the other storage
  first->Remove(stranger);
  EXPECT_THROW(Make(Rule::REMOVING, first, stranger), Poco::NotFoundException); // removed already
  // A null node matches no entry of the storage, so it is refused in the same way as an unknown
  // one.
  EXPECT_THROW(Make(Rule::REMOVING, first, nullptr), Poco::NotFoundException);
  // The storage is checked before the node is looked up, so a missing storage gives this other
  // exception, for both rule types.
  EXPECT_THROW(Make(Rule::REMOVING, nullptr, child), Poco::InvalidArgumentException);
  EXPECT_THROW(Make(Rule::ADDING, nullptr, newcomer), Poco::InvalidArgumentException);

  // The node an addition names is about to be added. Once it is in, its parent is known.
  const Rule::Pointer adding = Make(Rule::ADDING, first, newcomer);
  const Rule::Pointer removingParent = Make(Rule::REMOVING, first, parent);
  EXPECT_FALSE(adding->IsConflicting(removingParent));
  first->Add(newcomer, parent);
  // The same two rule objects now give another answer: a rule stores no relations but asks the
  // storage on each call, and newcomer has gained parent as a direct source.
  EXPECT_TRUE(adding->IsConflicting(removingParent));
  EXPECT_TRUE(removingParent->IsConflicting(adding));
}

TEST_F(AccessRule, TheJobManagerAcceptsTheRuleAndKeepsConflictingJobsApart)
{
  // The test itself plays the worker: it takes jobs with StartJob() and finishes them with
  // EndJob(), so the order of events is fixed.
  const TestJobManager::Pointer manager = TestJobManager::Manual();
  auto job = [&](const char * name, Rule::RuleType type, const DataNode::Pointer & node) {
    const TestJob::Pointer made(new TestJob(QString::fromLatin1(name), manager.GetPointer()));
    made->SetRule(Make(type, first, node)); // the manager checks the rule here
    return made;
  };
  const TestJob::Pointer removeParent = job("remove parent", Rule::REMOVING, parent);
  const TestJob::Pointer addChild = job("add child", Rule::ADDING, child);
  const TestJob::Pointer addNewcomer = job("add newcomer", Rule::ADDING, newcomer);
  // The removal is scheduled first so that it is the one running when the two additions are
  // considered.
  removeParent->Schedule();
  addChild->Schedule();
  addNewcomer->Schedule();
  ASSERT_EQ(manager->StartJob(), removeParent);
  // The child's addition waits for the parent's removal; the unrelated one goes ahead of it.
  EXPECT_EQ(manager->FindBlockingJob(addChild), removeParent);
  EXPECT_FALSE(manager->FindBlockingJob(addNewcomer));
  EXPECT_EQ(manager->StartJob(), addNewcomer);
  // The only job left is the child's addition, which cannot start while the parent's removal is
  // running, so nothing is handed out.
  EXPECT_FALSE(manager->StartJob());
  EXPECT_EQ(addChild->InternalGetState(), sylv::InternalJob::BLOCKED);
  // Ending the removal frees the blocked addition. It starts although addNewcomer is still
  // running, since two additions do not conflict.
  manager->EndJob(removeParent, jobtest::Ok(), true);
  EXPECT_EQ(manager->StartJob(), addChild);
  manager->EndJob(addChild, jobtest::Ok(), true);
  manager->EndJob(addNewcomer, jobtest::Ok(), true);
  // Holds only once all three started jobs have been ended.
  EXPECT_TRUE(manager->IsIdle());
}

} // namespace
