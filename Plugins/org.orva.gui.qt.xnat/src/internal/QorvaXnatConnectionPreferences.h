#ifndef QorvaXnatConnectionPreferences_h
#define QorvaXnatConnectionPreferences_h

#include "sylvICredentialStore.h"
#include "sylvIPreferences.h"
#include "zorbXnatLoginProfile.h"

#include <QNetworkProxy>
#include <QString>

#include <optional>

/** The XNAT connection preferences: the node "org.orva.views.xnat.treebrowser" of the system
 *  preferences (the tree browser's view id), whose keys are the label texts of the connection
 *  page, and what a session is built from. The two passwords live in the credential store
 *  (sylv::PreferenceSecrets), never in the node, each under an entry that names the user and the
 *  server it is for, so that each server keeps its own password. */
class QorvaXnatConnectionPreferences
{
public:
  QorvaXnatConnectionPreferences() = delete;

  static const QString NodeName;

  static const QString ServerAddress;
  static const QString Port;
  static const QString Username;
  static const QString Password; // a secret
  static const QString DownloadPath;
  static const QString CaCertificates;
  static const QString AllowUnencryptedConnection;
  static const QString TimeOut; // seconds a request may stand still; 0: no limit
  static const QString UseNetworkProxy;
  static const QString ProxyServerAddress;
  static const QString ProxyPort;
  static const QString ProxyUsername;
  static const QString ProxyPassword; // a secret
  static const QString SilentMode;

  /** The credential store's entry of a password of the node: its key, then " for " and the user
   *  and server it belongs to ("/org.orva.views.xnat.treebrowser/Password for
   *  tarvic@https://xnat.example.org:8443"; the proxy's for the proxy user and address). */
  static QString SecretEntry(const sylv::IPreferences & node, const QString & key);
  /** The password of `key` (Password or ProxyPassword) for the user and server the node holds now. */
  static QString ReadSecret(sylv::IPreferences & node, sylv::ICredentialStore & store, const QString & key);
  /** Keeps the password of `key` for the user and server the node holds now (empty: deletes it). */
  static sylv::ICredentialStore::Keeping WriteSecret(sylv::IPreferences & node, sylv::ICredentialStore & store,
                                                     const QString & key, const QString & secret);

  /** The node in the running platform's system preferences; null while no platform runs. */
  static sylv::IPreferences::Pointer Node();

  /** "Server Address" read tolerantly, with the port of "Port" when that is a number. */
  static QUrl ServerUrl(const QString & address, const QString & port);
  /** The profile "Default" of the stored connection: server URL, user, password (from the
   *  store; a clear-text one found in the node is moved there first), whether plain http to
   *  another machine is allowed, the CA certificates to trust, and the stall time-out ("Time-out
   *  (s)", 120 when empty or no number). */
  static zorbXnatLoginProfile LoginProfile(sylv::IPreferences & node, sylv::ICredentialStore & store);
  /** The HTTP proxy of the stored connection, or none when "Proxy Server Address" is empty
   *  ("Use Network Proxy" plays no part). Its port is 0 unless "Proxy Port" is a number up to
   *  65535; user and password are set only when both are given. */
  static std::optional<QNetworkProxy> Proxy(sylv::IPreferences & node, sylv::ICredentialStore & store);
  /** The host of a proxy address: the address itself, or the host of an address given with a
   *  scheme ("http://proxy.example.org:3128" gives "proxy.example.org"). */
  static QString ProxyHost(const QString & address);
  /** The seconds of a "Time-out (s)" text: a whole number from 0 up, else the default, 120. */
  static int TimeOutSeconds(const QString & text);
};

#endif
