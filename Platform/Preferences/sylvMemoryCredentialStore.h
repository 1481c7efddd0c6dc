#ifndef sylvMemoryCredentialStore_h
#define sylvMemoryCredentialStore_h

#include "sylvICredentialStore.h"

#include <QHash>

#include <mutex>

namespace sylv
{

/** Secrets kept in this process's memory only: gone when the store is destroyed. The fallback of
 *  SecretServiceCredentialStore, and the store of a framework asked to keep secrets in memory.
 *  Thread-safe. */
class MemoryCredentialStore : public QObject, public ICredentialStore
{
  Q_OBJECT
  Q_INTERFACES(sylv::ICredentialStore)

public:
  explicit MemoryCredentialStore(QObject * parent = nullptr);
  ~MemoryCredentialStore() override;

  QString ReadSecret(const QString & key) override;
  Keeping WriteSecret(const QString & key, const QString & secret) override;
  void DeleteSecret(const QString & key) override;
  bool IsPersistent() override { return false; }

  bool Contains(const QString & key) const;

private:
  mutable std::mutex m_Mutex;
  QHash<QString, QString> m_Secrets;
};

} // namespace sylv

#endif
