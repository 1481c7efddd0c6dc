#ifndef sylvPreferenceSecrets_h
#define sylvPreferenceSecrets_h

#include "sylvICredentialStore.h"
#include "sylvIPreferences.h"

namespace sylv
{

/** Secrets that belong to a key of a preferences node, such as the password of a connection whose
 *  other settings the node holds: kept in a credential store under the entry
 *  "<node's absolute path>/<key>" ("/org.orva.views.xnat.treebrowser/Password"), or under an entry
 *  that the caller names (one that tells the server and user the secret is for), never in the
 *  node. Text found under such a key in the node (written by an older version, or by hand), and a
 *  secret under the plain entry when the caller names another, is moved there the first time it
 *  is read, and removed from the node and its file. */
class PreferenceSecrets
{
public:
  PreferenceSecrets() = delete;

  /** The store's entry for `key` of `node`. */
  static QString EntryName(const IPreferences & node, const QString & key);

  /** The secret of `key`: the store's entry; when the store has none, the text under `key` in
   *  the node, which is then moved into the store. Either way no text stays under `key` in the
   *  node (the node is flushed when one was there). A null text when neither holds one. */
  static QString Read(ICredentialStore & store, IPreferences & node, const QString & key);
  /** The same with the secret kept under `entry`. */
  static QString Read(ICredentialStore & store, IPreferences & node, const QString & key, const QString & entry);

  /** Keeps `secret` as the secret of `key` (an empty secret deletes the entry) and removes any
   *  text under `key` from the node (flushing it when one was there). */
  static ICredentialStore::Keeping Write(ICredentialStore & store, IPreferences & node, const QString & key,
                                         const QString & secret);
  /** The same with the secret kept under `entry`. */
  static ICredentialStore::Keeping Write(ICredentialStore & store, IPreferences & node, const QString & key,
                                         const QString & secret, const QString & entry);

private:
  static void RemoveClearText(IPreferences & node, const QString & key);
};

} // namespace sylv

#endif
