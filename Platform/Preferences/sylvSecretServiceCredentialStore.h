#ifndef sylvSecretServiceCredentialStore_h
#define sylvSecretServiceCredentialStore_h

#include "sylvMemoryCredentialStore.h"

namespace QKeychain
{
class Job;
}

namespace sylv
{

/** The credential store on the desktop's protected store (the Secret Service of the D-Bus
 *  session, such as gnome-keyring's, through QtKeychain). Each secret is one item of the default
 *  collection, with the attributes "server" = the service name given to the constructor (followed
 *  by ": <owner>" for a key that names one) and "user" = its key (QtKeychain's schema
 *  "org.qt.keychain"); the item's label is the "server" attribute. Nothing is ever written in
 *  clear, not even when the protected store is missing.
 *
 *  When the protected store fails (no D-Bus session, no Secret Service, a collection that cannot
 *  be written or unlocked, access refused), the failure is logged once, IsPersistent turns false
 *  for the rest of the store's life, and secrets are kept in memory from then on (a secret that
 *  was being written goes there). Secrets kept in memory are read before the protected store. */
class SecretServiceCredentialStore : public QObject, public ICredentialStore
{
  Q_OBJECT
  Q_INTERFACES(sylv::ICredentialStore)

public:
  explicit SecretServiceCredentialStore(const QString & service, QObject * parent = nullptr);
  ~SecretServiceCredentialStore() override;

  QString GetService() const { return m_Service; }
  /** The "server" attribute (and label) of the item of `key`. */
  QString ItemService(const QString & key) const;

  QString ReadSecret(const QString & key) override;
  Keeping WriteSecret(const QString & key, const QString & secret) override;
  void DeleteSecret(const QString & key) override;
  /** The first call on a store that has not been used yet asks the protected store once. */
  bool IsPersistent() override;

private:
  /** Starts the job and waits for its end (user input waits meanwhile); its error code. */
  int Run(QKeychain::Job & job);
  void MarkUnreachable(const QString & reason);

  QString m_Service;
  bool m_Unreachable = false;
  bool m_Asked = false;
  MemoryCredentialStore m_Memory;
};

} // namespace sylv

#endif
