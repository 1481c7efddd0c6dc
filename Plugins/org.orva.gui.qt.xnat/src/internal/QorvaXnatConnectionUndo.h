#ifndef QorvaXnatConnectionUndo_h
#define QorvaXnatConnectionUndo_h

#include "sylvICredentialStore.h"
#include "sylvIPreferences.h"

#include <QMap>
#include <QString>

#include <optional>

/** What the connection page stores for a connection test, and how to take it back when the user
 *  then cancels the page: the node's values as they were when it was made, and, written through
 *  it as a credential store, each secret entry as it was before its first change. The secrets go
 *  to the store it wraps. */
class QorvaXnatConnectionUndo : public sylv::ICredentialStore
{
public:
  QorvaXnatConnectionUndo(const sylv::IPreferences::Pointer & node, sylv::ICredentialStore & store);

  QString ReadSecret(const QString & key) override;
  Keeping WriteSecret(const QString & key, const QString & secret) override;
  void DeleteSecret(const QString & key) override;
  bool IsPersistent() override;

  /** Puts back the node's values (flushed) and the secrets it changed. */
  void Restore();

private:
  void Remember(const QString & entry);

  sylv::IPreferences::Pointer m_Node;
  sylv::ICredentialStore & m_Store;
  QMap<QString, QString> m_Values;                 // the node's keys and values
  QMap<QString, std::optional<QString>> m_Secrets; // entries before their first change; none: absent
};

#endif
