/*
 * Keeps the process-wide table of modules, counting registrations per name. The first Register of
 * a name creates the module and the last Unregister destroys it; a mutex guards the table
 * throughout.
 */
#include "nubModuleRegistry.h"

#include "nubModule.h"

#include <map>
#include <memory>
#include <mutex>

namespace nub
{

namespace
{

struct Registered
{
  std::unique_ptr<Module> module;
  int count = 0;
};

struct Modules
{
  std::mutex mutex;
  std::map<QString, Registered> byName;
  long nextId = 1;
};

// Never destroyed: libraries unregister their modules from static destructors at exit.
Modules & State()
{
  static auto * modules = new Modules;
  return *modules;
}

} // namespace

Module * ModuleRegistry::Register(const QString & name)
{
  Modules & state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Inserts an empty record for a new name, which the null module below reveals.
  Registered & registered = state.byName[name];
  if (!registered.module)
  {
    // Ids are not reused: a name registered again after its module has gone gets a new one.
    registered.module.reset(new Module(name, state.nextId++));
  }
  ++registered.count;
  return registered.module.get();
}

void ModuleRegistry::Unregister(const QString & name)
{
  // Declared outside the locked block so that it outlives the lock; the mutex is not recursive, so
  // a registry call made during destruction would otherwise deadlock.
  std::unique_ptr<Module> gone;
  {
    Modules & state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.byName.find(name);
    // With two registrations, the first call lowers the count to 1 and returns, and the second
    // reaches 0 and removes the module.
    if (found == state.byName.end() || --found->second.count > 0)
    {
      return;
    }
    gone = std::move(found->second.module);
    state.byName.erase(found);
  }
  // Destroyed outside the lock: its context unregisters the module's services.
}

Module * ModuleRegistry::GetModule(const QString & name)
{
  Modules & state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto found = state.byName.find(name);
  // The registry keeps ownership, so the pointer is good only until the last Unregister of that
  // name.
  return found == state.byName.end() ? nullptr : found->second.module.get();
}

QList<Module *> ModuleRegistry::GetModules()
{
  Modules & state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  QList<Module *> modules;
  for (const auto & entry : state.byName)
  {
    modules << entry.second.module.get();
  }
  return modules;
}

} // namespace nub
