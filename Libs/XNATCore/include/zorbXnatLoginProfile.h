#ifndef zorbXnatLoginProfile_h
#define zorbXnatLoginProfile_h

#include <QScopedPointer>
#include <QString>
#include <QUrl>

class zorbXnatLoginProfilePrivate;

/** One XNAT connection: a name for it, the server URL, the credentials, whether it is the default
 *  profile, and how the connection may travel.
 *
 *  A value: every copy has its own data. The password is held in memory only; nothing in the
 *  library writes a profile anywhere, and the profile has no text or stream form.
 *
 *  Unless `allowUnencryptedConnection` is set (it is not by default), a session refuses to send the
 *  credentials and its cookie over plain http to any machine but this one. A CA bundle (a PEM
 *  file) adds certificates the session trusts for https besides the system's. A request that stands
 *  still for the stall time-out (120 s unless set) fails. */
class zorbXnatLoginProfile
{
public:
  zorbXnatLoginProfile();
  zorbXnatLoginProfile(const zorbXnatLoginProfile & other);
  zorbXnatLoginProfile & operator=(const zorbXnatLoginProfile & other);
  ~zorbXnatLoginProfile();

  QString name() const;
  void setName(const QString & name);

  QUrl serverUrl() const;
  void setServerUrl(const QUrl & serverUrl);

  QString userName() const;
  void setUserName(const QString & userName);

  QString password() const;
  void setPassword(const QString & password);

  bool isDefault() const;
  void setDefault(bool isDefault);

  /** Off by default: plain http is used only with a loopback address. */
  bool allowUnencryptedConnection() const;
  /** Whether the server URL is plain http to another machine than this one (its credentials and
   *  cookie would travel readable on the network): a session refuses it unless
   *  allowUnencryptedConnection is set. */
  bool isPlainHttpToRemoteHost() const;
  /** "localhost" (any case) or a loopback address such as 127.0.0.1 or ::1. */
  static bool isLoopbackHost(const QString & host);
  void setAllowUnencryptedConnection(bool allow);

  /** A PEM file of certificates to trust besides the system's; empty: the system's only. */
  QString caBundle() const;
  void setCaBundle(const QString & fileName);

  /** The stall time-out a session gives each of its requests unless set otherwise. */
  static constexpr int DefaultTimeOutSeconds = 120;
  /** How long a request of the session may stand still (no byte arriving or leaving) before it
   *  fails with zorbXnatTimeoutException; 0: no limit. */
  int timeOutSeconds() const;
  /** Negative values count as 0, values beyond what a timer can count (about 24 days) as that. */
  void setTimeOutSeconds(int seconds);

private:
  QScopedPointer<zorbXnatLoginProfilePrivate> d_ptr;
  Q_DECLARE_PRIVATE(zorbXnatLoginProfile)
};

#endif
