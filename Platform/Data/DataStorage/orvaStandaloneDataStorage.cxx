/*
 * Keeps the nodes in insertion order in m_Nodes and their relations in m_Entries; the two must
 * hold the same nodes. Each relation is stored twice, as a source of one node and a derivation of
 * the other, so Add and Remove update both ends under the lock. Events are sent without the lock:
 * AddNodeEvent once the node is in, RemoveNodeEvent while it is still in. GetSources and
 * GetDerivations share one walk, Related, which follows either direction.
 */
#include "orvaStandaloneDataStorage.h"

#include "orvaException.h"

#include <itkCommand.h>

#include <algorithm>
#include <unordered_set>

namespace orva
{

StandaloneDataStorage::~StandaloneDataStorage()
{
  for (const auto & node : m_Nodes)
  {
    // The observer's command holds a plain pointer to this storage, so a node that outlives the
    // storage must not keep it.
    node->RemoveObserver(m_Entries[node].observerTag);
  }
}

void StandaloneDataStorage::Add(DataNode * node, const SetOfObjects * parents)
{
  if (node == nullptr)
  {
    orvaThrow("Cannot add a null node to the data storage");
  }
  {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    if (m_Entries.count(node) != 0)
    {
      orvaThrow("Node \"" << node->GetName() << "\" is already in the data storage");
    }
    // The parents are all checked before anything is stored, so a throw here leaves the storage
    // unchanged.
    std::vector<const DataNode *> sources;
    if (parents != nullptr)
    {
      for (const auto & parent : *parents)
      {
        if (!parent || m_Entries.count(parent) == 0)
        {
          orvaThrow("Cannot add node \"" << node->GetName() << "\": its parent \""
                                         << (parent ? parent->GetName() : std::string()) << "\" is not in the data storage");
        }
        // A parent listed twice counts once: parents {A, A} give sources {A} and a single
        // derivation entry in A.
        if (std::find(sources.begin(), sources.end(), parent.GetPointer()) == sources.end())
        {
          sources.push_back(parent);
        }
      }
    }
    Entry & entry = m_Entries[node];
    entry.sources = sources;
    for (const DataNode * source : sources)
    {
      // The sources were checked above, so this lookup finds an existing entry and creates none.
      m_Entries[source].derivations.push_back(node);
    }
    m_Nodes.emplace_back(node);
    auto command = itk::MemberCommand<DataStorage>::New();
    command->SetCallbackFunction(static_cast<DataStorage *>(this), &StandaloneDataStorage::OnNodeModified);
    entry.observerTag = node->AddObserver(itk::ModifiedEvent(), command);
  }
  this->Modified();
  this->AddNodeEvent.Send(node);
}

void StandaloneDataStorage::Remove(const DataNode * node)
{
  if (node == nullptr || !this->Exists(node))
  {
    return;
  }
  // Keep the node alive until every listener has seen it go.
  DataNode::ConstPointer keep(node);
  // Sent while the node and its relations are still in place, so listeners can query them.
  this->RemoveNodeEvent.Send(node);
  {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    // Looked up only now, since the storage may have changed while it was unlocked.
    const auto found = m_Entries.find(node);
    if (found == m_Entries.end())
    {
      return; // a listener removed it already
    }
    const Entry entry = found->second;
    for (const DataNode * source : entry.sources)
    {
      auto & list = m_Entries[source].derivations;
      list.erase(std::remove(list.begin(), list.end(), node), list.end());
    }
    // Derived nodes stay in the storage and just lose this source; one left with none becomes a
    // top-level node for NodePredicateFirstLevel.
    for (const DataNode * derivation : entry.derivations)
    {
      auto & list = m_Entries[derivation].sources;
      list.erase(std::remove(list.begin(), list.end(), node), list.end());
    }
    const_cast<DataNode *>(node)->RemoveObserver(entry.observerTag);
    m_Entries.erase(found);
    m_Nodes.erase(std::find(m_Nodes.begin(), m_Nodes.end(), node));
  }
  this->Modified();
}

bool StandaloneDataStorage::Exists(const DataNode * node) const
{
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  return m_Entries.count(node) != 0;
}

DataStorage::SetOfObjects::ConstPointer StandaloneDataStorage::GetAll() const
{
  SetOfObjects::Pointer result = SetOfObjects::New();
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  result->reserve(m_Nodes.size());
  for (const auto & node : m_Nodes)
  {
    result->push_back(node);
  }
  return result.GetPointer();
}

DataStorage::SetOfObjects::ConstPointer StandaloneDataStorage::Related(const DataNode * node, Relation relation,
                                                                       const NodePredicateBase * condition,
                                                                       bool onlyDirect) const
{
  SetOfObjects::Pointer found = SetOfObjects::New();
  {
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const auto start = m_Entries.find(node);
    if (start == m_Entries.end())
    {
      // An unknown node gives an empty set, not an error.
      return found.GetPointer();
    }
    // The set collects the result and also stops a node reached by two paths from being expanded
    // twice. With A the source of B and C, and both of these sources of D, the derivations of A
    // are {B, C, D}, or {B, C} with onlyDirect.
    std::unordered_set<const DataNode *> related;
    std::vector<const DataNode *> pending = start->second.*relation;
    while (!pending.empty())
    {
      const DataNode * next = pending.back();
      pending.pop_back();
      if (!related.insert(next).second || onlyDirect)
      {
        continue;
      }
      const auto & further = m_Entries.at(next).*relation;
      pending.insert(pending.end(), further.begin(), further.end());
    }
    // The walk visits nodes in no useful order, so the result is picked from m_Nodes to give
    // storage order.
    for (const auto & candidate : m_Nodes)
    {
      if (related.count(candidate) != 0)
      {
        found->push_back(candidate);
      }
    }
  }
  // The condition is the caller's code: it runs without the lock, like the listeners.
  return condition == nullptr ? found.GetPointer() : FilterNodes(found, condition).GetPointer();
}

DataStorage::SetOfObjects::ConstPointer StandaloneDataStorage::GetSources(const DataNode * node,
                                                                          const NodePredicateBase * condition,
                                                                          bool onlyDirectSources) const
{
  return this->Related(node, &Entry::sources, condition, onlyDirectSources);
}

DataStorage::SetOfObjects::ConstPointer StandaloneDataStorage::GetDerivations(const DataNode * node,
                                                                              const NodePredicateBase * condition,
                                                                              bool onlyDirectDerivations) const
{
  return this->Related(node, &Entry::derivations, condition, onlyDirectDerivations);
}

} // namespace orva
