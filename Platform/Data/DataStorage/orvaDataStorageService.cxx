/*
 * Keeps the list of data storage references, one of them the default and one active. The default
 * is made in the constructor and cannot be removed, so the active reference has something to fall
 * back on and is not null. The mutex guards the list, the active reference and the id counter.
 */
#include "orvaDataStorageService.h"

#include "orvaDataStorageReference.h"

#include <algorithm>

namespace orva
{

DataStorageService::DataStorageService(QObject * parent)
  : QObject(parent)
{
  m_Default = DataStorageReference::New(m_NextId++, "Default DataStorage", true).GetPointer();
  m_Active = m_Default;
  m_References.push_back(m_Default);
}

DataStorageService::~DataStorageService() = default;

IDataStorageReference::Pointer DataStorageService::CreateDataStorage(const std::string & label)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  IDataStorageReference::Pointer reference = DataStorageReference::New(m_NextId++, label, false).GetPointer();
  m_References.push_back(reference);
  return reference;
}

std::vector<IDataStorageReference::Pointer> DataStorageService::GetDataStorageReferences() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Returns a copy, so callers can loop over it without the lock while others add or remove
  // references.
  return m_References;
}

IDataStorageReference::Pointer DataStorageService::GetDefaultDataStorage() const
{
  // Needs no lock, as the default is not reassigned after construction.
  return m_Default;
}

IDataStorageReference::Pointer DataStorageService::GetActiveDataStorage() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Active;
}

IDataStorageReference::Pointer DataStorageService::GetDataStorage() const
{
  return this->GetActiveDataStorage();
}

void DataStorageService::SetActiveDataStorage(IDataStorageReference::Pointer reference)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  const bool known = std::find(m_References.begin(), m_References.end(), reference) != m_References.end();
  // Null or a reference that is not in the list selects the default, so a new one must be added
  // before it can be made active.
  m_Active = (reference && known) ? reference : m_Default;
}

void DataStorageService::AddDataStorageReference(IDataStorageReference::Pointer reference)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (reference && std::find(m_References.begin(), m_References.end(), reference) == m_References.end())
  {
    m_References.push_back(reference);
  }
}

bool DataStorageService::RemoveDataStorageReference(IDataStorageReference::Pointer reference)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (!reference || reference == m_Default)
  {
    return false;
  }
  const auto it = std::find(m_References.begin(), m_References.end(), reference);
  if (it == m_References.end())
  {
    return false;
  }
  m_References.erase(it);
  // Keeps the active reference within the list.
  if (m_Active == reference)
  {
    m_Active = m_Default;
  }
  return true;
}

} // namespace orva
