#ifndef orvaDataStorageAccessRule_h
#define orvaDataStorageAccessRule_h

#include "orvaDataNode.h"
#include "orvaDataStorage.h"
#include "sylvISchedulingRule.h"

namespace orva
{

/** The scheduling rule of a job that adds a node to a data storage or removes one from it. With
 *  it, such jobs keep out of each other's way:
 *
 *  - a job that adds a node never runs beside a job that removes that same node, or a direct
 *    source (parent) or direct derivation (child) of it, in the same storage;
 *  - two jobs that both add, or both remove, never conflict; nor do jobs on different storages,
 *    on nodes that are not directly related (grandparents, siblings, strangers), or a job with a
 *    rule of another kind.
 *
 *  An ADDING rule names the node the job is about to add, which need not be in the storage yet;
 *  the storage can tell its sources and derivations only once it is in, so before that it
 *  conflicts only with the removal of the node itself. A REMOVING rule names a node of the
 *  storage.
 *
 *  The rule keeps no state beyond its three values; the job manager asks it under its own lock,
 *  from any thread, and it then asks the storage (whose queries are safe from any thread and
 *  never call back into the job manager). The storage and the node are held for the rule's life. */
class DataStorageAccessRule : public sylv::ISchedulingRule
{
public:
  sylvObjectMacro(DataStorageAccessRule)

    enum RuleType {
      ADDING = 0,  ///< the job adds the node
      REMOVING = 1 ///< the job removes the node
    };

  /** Throws Poco::NotFoundException when a REMOVING rule's node is not in the storage, and
   *  Poco::InvalidArgumentException when there is no storage. */
  DataStorageAccessRule(DataStorage::Pointer storage, DataNode::Pointer node, RuleType type);
  ~DataStorageAccessRule() override;

  /** True only for this very rule. */
  bool Contains(sylv::ISchedulingRule::Pointer rule) const override;
  /** True for this very rule, and for a rule of the other type on the same storage whose node is
   *  this rule's node or one of its direct sources or direct derivations. */
  bool IsConflicting(sylv::ISchedulingRule::Pointer rule) const override;

private:
  DataStorage::Pointer GetDataStorage() const { return m_DataStorage; }
  DataNode::Pointer GetDataNode() const { return m_DataNode; }
  RuleType GetRuleType() const { return m_RuleType; }

  /** Whether `storage` is this rule's storage (the same object). */
  bool CompareDataStorages(const DataStorage * storage) const;
  /** Whether the other rule's node is a direct source or a direct derivation of this rule's. */
  bool CompareAddandRemoveRules(const DataStorageAccessRule & other) const;
  /** Whether this rule's node is in the storage. */
  bool TestDataNode(const DataNode * node) const;

  const RuleType m_RuleType;
  const DataStorage::Pointer m_DataStorage;
  const DataNode::Pointer m_DataNode;
};

} // namespace orva

#endif
