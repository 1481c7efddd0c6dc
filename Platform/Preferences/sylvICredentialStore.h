#ifndef sylvICredentialStore_h
#define sylvICredentialStore_h

#include <QObject>
#include <QString>

namespace sylv
{

/** The protected store of secrets such as passwords, each under a key of its own. Secrets go
 *  nowhere else: not into a preference file, a log or an error text. The plug-in framework keeps
 *  one (sylv::Platform::GetCredentialStore): the desktop's Secret Service while it is reachable,
 *  else this process's memory, which IsPersistent tells. Secrets that belong to a preferences node
 *  are read and written through sylv::PreferenceSecrets.
 *
 *  A key may end in " for <owner>", naming who the secret belongs to (such as
 *  "tarvic@https://xnat.example.org"): stores that list their entries to people name the owner
 *  there too, so that the secrets of two servers or users are told apart at a glance.
 *
 *  The calls wait for the store's answer in a local event loop (events go on being processed
 *  meanwhile); call them on the application's main thread. */
class ICredentialStore
{
public:
  /** Where a written secret was kept. */
  enum class Keeping
  {
    Stored,      ///< in the protected store: it outlives the process
    InMemoryOnly ///< the protected store is not reachable: in this process's memory only
  };

  virtual ~ICredentialStore() = default;

  /** The secret under `key`; a null text when there is none. */
  virtual QString ReadSecret(const QString & key) = 0;
  /** Keeps `secret` under `key` in place of what was there. */
  virtual Keeping WriteSecret(const QString & key, const QString & secret) = 0;
  /** Forgets the secret under `key`; nothing when there is none. */
  virtual void DeleteSecret(const QString & key) = 0;
  /** Whether secrets written now outlive the process. False once the protected store was found
   *  unreachable: from then on this process keeps its secrets in memory and does not ask the
   *  protected store again. */
  virtual bool IsPersistent() = 0;
};

} // namespace sylv

Q_DECLARE_INTERFACE(sylv::ICredentialStore, "org.sylvar.core.runtime.ICredentialStore")

#endif
