/*
 * Moves secrets out of a preferences node into a credential store and reads them back from there.
 * Read and Write first deal with the store and then call RemoveClearText, so the node loses its
 * text only after the store calls have returned. The overloads without `entry` pass on the name
 * that EntryName builds.
 */
#include "sylvPreferenceSecrets.h"

#include "lumlog.h"
#include "zorbException.h"

namespace sylv
{

QString PreferenceSecrets::EntryName(const IPreferences & node, const QString & key)
{
  QString path = node.AbsolutePath();
  // The root's path already ends in a slash: key "k" gives "/k" there, and "/a/b/k" in node
  // "/a/b".
  if (!path.endsWith(QLatin1Char('/')))
  {
    path += QLatin1Char('/');
  }
  return path + key;
}

void PreferenceSecrets::RemoveClearText(IPreferences & node, const QString & key)
{
  // Leaving here when no text is present saves a write of the whole preferences file on each Read
  // and Write.
  if (!node.Keys().contains(key))
  {
    return;
  }
  node.Remove(key);
  try
  {
    node.Flush();
  }
  catch (const zorbException & exception)
  {
    // A failed write is logged and not passed on, so Read and Write still return their result; the
    // removal stays in memory for a later flush. The message names the key and node, not the text.
    LUM_WARN << "The preference " << key << " of " << node.AbsolutePath()
             << " was removed, but the preferences file could not be written: " << exception.message();
  }
}

QString PreferenceSecrets::Read(ICredentialStore & store, IPreferences & node, const QString & key)
{
  return Read(store, node, key, EntryName(node, key));
}

QString PreferenceSecrets::Read(ICredentialStore & store, IPreferences & node, const QString & key, const QString & entry)
{
  QString secret = store.ReadSecret(entry);
  const QString plainEntry = EntryName(node, key);
  // The plain entry is asked only when the named one is missing. The secret is written under the
  // new name before the old entry is deleted, so an exception from WriteSecret leaves the old
  // entry in place.
  if (secret.isNull() && entry != plainEntry)
  {
    secret = store.ReadSecret(plainEntry);
    if (!secret.isNull())
    {
      store.WriteSecret(entry, secret);
      store.DeleteSecret(plainEntry);
    }
  }
  if (secret.isNull())
  {
    const QString clearText = node.Get(key, QString());
    // Empty text counts as no secret: nothing is stored and the result stays null, yet the key is
    // still removed below.
    if (!clearText.isEmpty())
    {
      store.WriteSecret(entry, clearText);
      LUM_INFO << "The preference " << key << " of " << node.AbsolutePath()
               << " was kept as text; it is moved into the credential store.";
      secret = clearText;
    }
  }
  RemoveClearText(node, key);
  return secret;
}

ICredentialStore::Keeping PreferenceSecrets::Write(ICredentialStore & store, IPreferences & node, const QString & key,
                                                   const QString & secret)
{
  return Write(store, node, key, secret, EntryName(node, key));
}

ICredentialStore::Keeping PreferenceSecrets::Write(ICredentialStore & store, IPreferences & node, const QString & key,
                                                   const QString & secret, const QString & entry)
{
  ICredentialStore::Keeping keeping = ICredentialStore::Keeping::Stored;
  if (secret.isEmpty())
  {
    store.DeleteSecret(entry);
    // DeleteSecret returns nothing, so the answer is derived from the store's persistence.
    keeping = store.IsPersistent() ? ICredentialStore::Keeping::Stored : ICredentialStore::Keeping::InMemoryOnly;
  }
  else
  {
    keeping = store.WriteSecret(entry, secret);
  }
  RemoveClearText(node, key);
  return keeping;
}

} // namespace sylv
