#ifndef orvaStandaloneDataStorage_h
#define orvaStandaloneDataStorage_h

#include "orvaDataStorage.h"

#include <itkObjectFactory.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace orva
{

/** The data storage of the platform: it keeps its nodes (holding a reference to each) and their
 *  relations in memory. Safe to use from several threads: every query and change may come from
 *  any thread. Its lock guards only its own lists: listeners are told, and the conditions given to
 *  queries run, without it held, so they may use the storage or take locks of their own. Code
 *  that queries the storage under a lock of its own (the job manager asking a data-storage access
 *  rule) therefore never waits for a listener that waits for that lock. */
class StandaloneDataStorage : public DataStorage
{
public:
  using Self = StandaloneDataStorage;
  using Superclass = DataStorage;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(StandaloneDataStorage, DataStorage);

  using Superclass::Add;
  using Superclass::Remove;

  void Add(DataNode * node, const SetOfObjects * parents = nullptr) override;
  void Remove(const DataNode * node) override;
  bool Exists(const DataNode * node) const override;
  SetOfObjects::ConstPointer GetAll() const override;
  SetOfObjects::ConstPointer GetSources(const DataNode * node, const NodePredicateBase * condition = nullptr,
                                        bool onlyDirectSources = true) const override;
  SetOfObjects::ConstPointer GetDerivations(const DataNode * node, const NodePredicateBase * condition = nullptr,
                                            bool onlyDirectDerivations = true) const override;

protected:
  StandaloneDataStorage() = default;
  ~StandaloneDataStorage() override;

private:
  struct Entry
  {
    std::vector<const DataNode *> sources;
    std::vector<const DataNode *> derivations;
    unsigned long observerTag = 0;
  };
  using Relation = std::vector<const DataNode *> Entry::*;

  /** Nodes related to `node` through `relation`, directly or transitively, that meet the condition,
   *  in storage order. */
  SetOfObjects::ConstPointer Related(const DataNode * node, Relation relation, const NodePredicateBase * condition,
                                     bool onlyDirect) const;

  mutable std::recursive_mutex m_Mutex;
  std::vector<DataNode::Pointer> m_Nodes;
  std::unordered_map<const DataNode *, Entry> m_Entries;
};

} // namespace orva

#endif
