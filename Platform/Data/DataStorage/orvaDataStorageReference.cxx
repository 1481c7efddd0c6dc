/*
 * Creates each reference together with a new standalone storage of its own, and guards the label
 * with a mutex.
 */
#include "orvaDataStorageReference.h"

#include "orvaStandaloneDataStorage.h"

namespace orva
{

DataStorageReference::Pointer DataStorageReference::New(int id, const std::string & label, bool isDefault)
{
  Pointer reference = new Self(id, label, isDefault);
  // ITK objects start with a count of one and the smart pointer adds another; dropping one leaves
  // the pointer as sole owner.
  reference->UnRegister();
  return reference;
}

DataStorageReference::DataStorageReference(int id, const std::string & label, bool isDefault)
  : m_Id(id)
  , m_Default(isDefault)
  , m_Label(label)
  , m_DataStorage(StandaloneDataStorage::New().GetPointer())
{
}

std::string DataStorageReference::GetLabel() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Label;
}

void DataStorageReference::SetLabel(const std::string & label)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Label = label;
}

} // namespace orva
