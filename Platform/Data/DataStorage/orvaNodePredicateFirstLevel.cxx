/*
 * Matches the nodes of one storage that have no source in it, asking the storage afresh on each
 * check.
 */
#include "orvaNodePredicateFirstLevel.h"

#include "orvaDataStorage.h"

namespace orva
{

NodePredicateFirstLevel::Pointer NodePredicateFirstLevel::New(const DataStorage * storage)
{
  Pointer predicate = new Self(storage);
  predicate->UnRegister();
  return predicate;
}

NodePredicateFirstLevel::NodePredicateFirstLevel(const DataStorage * storage)
  : m_DataStorage(storage)
{
}

bool NodePredicateFirstLevel::CheckNode(const DataNode * node) const
{
  const DataStorage * storage = m_DataStorage.GetPointer();
  // StandaloneDataStorage also returns no sources for an unknown node, so membership is tested
  // first.
  if (node == nullptr || storage == nullptr || !storage->Exists(node))
  {
    return false;
  }
  return storage->GetSources(node)->empty();
}

} // namespace orva
