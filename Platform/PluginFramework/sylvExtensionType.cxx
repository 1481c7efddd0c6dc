/*
 * Maps class names to numeric ids, and ids to the functions that create and delete instances, in
 * one process-wide table behind a mutex. Registration fills two maps that are changed together, so
 * an id found by name has its entry in the other map. Creation goes from name to id to function,
 * and the function runs after the lock is released. The owner of a registration is not passed in
 * but read from a per-thread variable that OwnerScope sets and restores.
 */
#include "sylvExtensionType.h"

#include "lumlog.h"

#include <map>
#include <mutex>

namespace sylv
{

namespace
{

struct TypeEntry
{
  QString name;
  ExtensionType::Constructor constructor;
  ExtensionType::Destructor destructor;
  QString owner;
};

struct Types
{
  std::mutex mutex;
  std::map<int, TypeEntry> byId;
  std::map<QString, int> byName;
  // Ids start at 1 because 0 is the answer for "not registered". The counter only grows, so the id
  // of a removed class is not handed to a later one.
  int nextId = 1;
};

Types & State()
{
  static auto * types = new Types; // never destroyed: plug-in libraries outlive static teardown order
  return *types;
}

// Being per thread, the owner set around one plug-in's start does not leak into registrations made
// on other threads. It is empty outside a scope.
thread_local QString t_Owner;

} // namespace

int ExtensionType::registerType(const char * typeName, Destructor destructor, Constructor constructor)
{
  const QString name = QString::fromLatin1(typeName);
  if (name.isEmpty() || !destructor || !constructor)
  {
    LUM_WARN << "A class registration without a name or without its functions is refused (" << name << ").";
    return 0;
  }
  Types & types = State();
  std::lock_guard<std::mutex> lock(types.mutex);
  auto existing = types.byName.find(name);
  if (existing != types.byName.end())
  {
    const QString owner = types.byId[existing->second].owner;
    LUM_WARN << "The class " << name << " is already registered"
             << (owner.isEmpty() ? QString() : QStringLiteral(" by ") + owner) << "; the registration"
             << (t_Owner.isEmpty() ? QString() : QStringLiteral(" of ") + t_Owner) << " is refused.";
    // The first registration wins: the entry, its id and its owner stay as they were.
    return 0;
  }
  const int id = types.nextId++;
  types.byId[id] = TypeEntry{ name, constructor, destructor, t_Owner };
  types.byName[name] = id;
  return id;
}

int ExtensionType::type(const char * typeName)
{
  return type(QString::fromLatin1(typeName));
}

int ExtensionType::type(const QString & typeName)
{
  Types & types = State();
  std::lock_guard<std::mutex> lock(types.mutex);
  auto found = types.byName.find(typeName);
  return found == types.byName.end() ? 0 : found->second;
}

QString ExtensionType::typeName(int type)
{
  Types & types = State();
  std::lock_guard<std::mutex> lock(types.mutex);
  auto found = types.byId.find(type);
  return found == types.byId.end() ? QString() : found->second.name;
}

bool ExtensionType::isRegistered(int type)
{
  Types & types = State();
  std::lock_guard<std::mutex> lock(types.mutex);
  return types.byId.count(type) > 0;
}

QObject * ExtensionType::construct(int type)
{
  // Only the function pointer is copied under the lock. The constructor is foreign code that may
  // itself look up or register classes, which would deadlock on this non-recursive mutex.
  Constructor constructor = nullptr;
  {
    Types & types = State();
    std::lock_guard<std::mutex> lock(types.mutex);
    auto found = types.byId.find(type);
    if (found == types.byId.end())
    {
      return nullptr;
    }
    constructor = found->second.constructor;
  }
  return constructor();
}

void ExtensionType::destroy(int type, QObject * object)
{
  Destructor destructor = nullptr;
  {
    Types & types = State();
    std::lock_guard<std::mutex> lock(types.mutex);
    auto found = types.byId.find(type);
    if (found == types.byId.end())
    {
      LUM_WARN << "An object of an unregistered class (type " << type << ") cannot be given back; it is kept.";
      return;
    }
    destructor = found->second.destructor;
  }
  // Called outside the lock for the same reason as in construct: deleting an object may lead back
  // into this table.
  destructor(object);
}

QObject * ExtensionType::create(const QString & typeName)
{
  const int id = type(typeName);
  if (!id)
  {
    LUM_WARN << "No plug-in registered the class " << typeName << "; it cannot be created.";
    return nullptr;
  }
  // The lock is released between the two lookups. If the class is unregistered in that gap,
  // construct finds no entry and returns null.
  return construct(id);
}

void ExtensionType::unregisterType(const QString & typeName)
{
  Types & types = State();
  std::lock_guard<std::mutex> lock(types.mutex);
  auto found = types.byName.find(typeName);
  if (found != types.byName.end())
  {
    // The id has to be used before the name entry is erased, since that erase invalidates the
    // iterator.
    types.byId.erase(found->second);
    types.byName.erase(found);
  }
}

QString ExtensionType::owner(int type)
{
  Types & types = State();
  std::lock_guard<std::mutex> lock(types.mutex);
  auto found = types.byId.find(type);
  return found == types.byId.end() ? QString() : found->second.owner;
}

QStringList ExtensionType::typesOf(const QString & owner)
{
  Types & types = State();
  std::lock_guard<std::mutex> lock(types.mutex);
  QStringList names;
  // The map is sorted by id and ids grow, so the names come out in order of registration.
  for (const auto & entry : types.byId)
  {
    if (entry.second.owner == owner)
    {
      names << entry.second.name;
    }
  }
  return names;
}

void ExtensionType::unregisterTypesOf(const QString & owner)
{
  // The loop runs over a finished list of names, with the mutex already released, so
  // unregisterType can lock it again and change the maps.
  for (const QString & name : typesOf(owner))
  {
    unregisterType(name);
  }
}

// Keeps the owner that was set before, so scopes can nest: inside "a", a scope for "b" gives
// registrations to "b", and its end brings back "a". A scope must end on the thread that began it.
ExtensionType::OwnerScope::OwnerScope(const QString & owner)
  : m_Previous(t_Owner)
{
  t_Owner = owner;
}

ExtensionType::OwnerScope::~OwnerScope()
{
  t_Owner = m_Previous;
}

} // namespace sylv
