#include "orvaDataStorageAccessRule.h"

#include <Poco/Exception.h>

#include <algorithm>
#include <utility>

namespace orva
{

namespace
{

bool HoldsNode(const DataStorage::SetOfObjects * nodes, const DataNode * node)
{
  return std::any_of(nodes->begin(), nodes->end(), [node](const DataNode::Pointer & each) { return each == node; });
}

} // namespace

DataStorageAccessRule::DataStorageAccessRule(DataStorage::Pointer storage, DataNode::Pointer node, RuleType type)
  : m_RuleType(type)
  , m_DataStorage(std::move(storage))
  , m_DataNode(std::move(node))
{
  if (!m_DataStorage)
  {
    throw Poco::InvalidArgumentException("a data-storage access rule needs a data storage");
  }
  // The node a job is about to add is not in the storage yet; the one it removes must be.
  if (m_RuleType == REMOVING && !TestDataNode(m_DataNode))
  {
    throw Poco::NotFoundException();
  }
}

DataStorageAccessRule::~DataStorageAccessRule() = default;

bool DataStorageAccessRule::Contains(sylv::ISchedulingRule::Pointer rule) const
{
  return rule.GetPointer() == this;
}

bool DataStorageAccessRule::IsConflicting(sylv::ISchedulingRule::Pointer rule) const
{
  if (rule.GetPointer() == this)
  {
    return true;
  }
  const auto * other = dynamic_cast<const DataStorageAccessRule *>(rule.GetPointer());
  if (other == nullptr || !CompareDataStorages(other->GetDataStorage()))
  {
    return false;
  }
  if (GetRuleType() == other->GetRuleType())
  {
    return false; // two additions, or two removals
  }
  // One adds, the other removes: never the same node (a removal must not race the addition of the
  // very node it removes), nor a parent and its child.
  return GetDataNode() == other->GetDataNode() || CompareAddandRemoveRules(*other);
}

bool DataStorageAccessRule::CompareDataStorages(const DataStorage * storage) const
{
  return storage == m_DataStorage.GetPointer();
}

bool DataStorageAccessRule::CompareAddandRemoveRules(const DataStorageAccessRule & other) const
{
  const DataNode * otherNode = other.GetDataNode();
  return HoldsNode(m_DataStorage->GetSources(m_DataNode, nullptr, true), otherNode) ||
         HoldsNode(m_DataStorage->GetDerivations(m_DataNode, nullptr, true), otherNode);
}

bool DataStorageAccessRule::TestDataNode(const DataNode * node) const
{
  return HoldsNode(m_DataStorage->GetAll(), node);
}

} // namespace orva
