/*
 * Copies the node's values when constructed and each secret just before its first change, and
 * writes both back in Restore. It has to be made before the form is stored, and secrets must be
 * written through it, since a change made directly in the wrapped store is not recorded. That
 * store is held by reference and must outlive it.
 */
#include "QorvaXnatConnectionUndo.h"

#include "lumlog.h"
#include "zorbException.h"

QorvaXnatConnectionUndo::QorvaXnatConnectionUndo(const sylv::IPreferences::Pointer & node, sylv::ICredentialStore & store)
  : m_Node(node)
  , m_Store(store)
{
  for (const QString & key : m_Node->Keys())
  {
    m_Values.insert(key, m_Node->Get(key, QString()));
  }
}

QString QorvaXnatConnectionUndo::ReadSecret(const QString & key)
{
  return m_Store.ReadSecret(key);
}

sylv::ICredentialStore::Keeping QorvaXnatConnectionUndo::WriteSecret(const QString & key, const QString & secret)
{
  Remember(key);
  return m_Store.WriteSecret(key, secret);
}

void QorvaXnatConnectionUndo::DeleteSecret(const QString & key)
{
  Remember(key);
  m_Store.DeleteSecret(key);
}

bool QorvaXnatConnectionUndo::IsPersistent()
{
  return m_Store.IsPersistent();
}

void QorvaXnatConnectionUndo::Remember(const QString & entry)
{
  // A second look would record a value the test itself had written.
  if (m_Secrets.contains(entry))
  {
    return;
  }
  const QString before = m_Store.ReadSecret(entry);
  // Null means there was no entry, so Restore deletes it; an empty string would be written back.
  m_Secrets.insert(entry, before.isNull() ? std::nullopt : std::optional<QString>(before));
}

void QorvaXnatConnectionUndo::Restore()
{
  for (const QString & key : m_Node->Keys())
  {
    if (!m_Values.contains(key))
    {
      m_Node->Remove(key);
    }
  }
  for (auto value = m_Values.cbegin(); value != m_Values.cend(); ++value)
  {
    m_Node->Put(value.key(), value.value());
  }
  // A failed save is only logged, so that the secrets below are still put back.
  try
  {
    m_Node->Flush();
  }
  catch (const zorbException & exception)
  {
    LUM_WARN << "The XNAT connection preferences could not be saved: " << exception.message();
  }
  for (auto secret = m_Secrets.cbegin(); secret != m_Secrets.cend(); ++secret)
  {
    if (secret.value())
    {
      m_Store.WriteSecret(secret.key(), *secret.value());
    }
    else
    {
      m_Store.DeleteSecret(secret.key());
    }
  }
  m_Secrets.clear();
}
