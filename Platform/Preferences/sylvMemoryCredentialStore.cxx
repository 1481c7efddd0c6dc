/*
 * Keeps secrets in a hash guarded by one mutex, which each method touching the hash holds until it
 * returns, so calls from several threads do not interleave.
 */
#include "sylvMemoryCredentialStore.h"

namespace sylv
{

MemoryCredentialStore::MemoryCredentialStore(QObject * parent)
  : QObject(parent)
{
}

MemoryCredentialStore::~MemoryCredentialStore() = default;

QString MemoryCredentialStore::ReadSecret(const QString & key)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  // A missing key yields a default-made QString, which is null; PreferenceSecrets::Read relies on
  // that to look elsewhere.
  return m_Secrets.value(key);
}

ICredentialStore::Keeping MemoryCredentialStore::WriteSecret(const QString & key, const QString & secret)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Secrets.insert(key, secret);
  return Keeping::InMemoryOnly;
}

void MemoryCredentialStore::DeleteSecret(const QString & key)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Secrets.remove(key);
}

bool MemoryCredentialStore::Contains(const QString & key) const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Secrets.contains(key);
}

} // namespace sylv
