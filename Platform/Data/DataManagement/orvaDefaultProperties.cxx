/*
 * Keeps one process-wide table from data class name to a list of callbacks, which Register extends
 * and ApplyTo runs on a node, with a mutex guarding the table.
 */
#include "orvaDefaultProperties.h"

#include "orvaDataNode.h"

#include <map>
#include <mutex>
#include <vector>

namespace orva
{
namespace
{

struct Registry
{
  std::mutex mutex;
  std::map<std::string, std::vector<DefaultProperties::Filler>> fillers;
};

Registry & TheRegistry()
{
  static Registry registry;
  return registry;
}

} // namespace

void DefaultProperties::Register(const std::string & dataType, Filler filler)
{
  if (!filler)
  {
    return;
  }
  Registry & registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.fillers[dataType].push_back(std::move(filler));
}

void DefaultProperties::ApplyTo(DataNode * node)
{
  if (node == nullptr || node->GetData() == nullptr)
  {
    return;
  }
  // The list is copied so that the lock is released before the callbacks run; a callback that
  // calls Register would otherwise lock the same non-recursive mutex again.
  std::vector<Filler> fillers;
  {
    Registry & registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto it = registry.fillers.find(node->GetData()->GetNameOfClass());
    if (it == registry.fillers.end())
    {
      return;
    }
    fillers = it->second;
  }
  for (const Filler & filler : fillers)
  {
    filler(node);
  }
}

} // namespace orva
