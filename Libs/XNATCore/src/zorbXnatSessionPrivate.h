#ifndef zorbXnatSessionPrivate_h
#define zorbXnatSessionPrivate_h

#include "zorbXnatAPI.h"
#include "zorbXnatLoginProfile.h"
#include "zorbXnatSession.h"

#include <QDateTime>
#include <QMap>
#include <QScopedPointer>
#include <QString>

class QTimer;
class qFolioResult;
class zorbXnatDataModel;

/** The state of a zorbXnatSession: the profile, the REST client, the data model, the session id
 *  and properties, and the time-out timer with its two intervals. */
class zorbXnatSessionPrivate
{
  Q_DECLARE_PUBLIC(zorbXnatSession)

public:
  zorbXnatSessionPrivate(const zorbXnatLoginProfile & loginProfile, zorbXnatSession * q);
  ~zorbXnatSessionPrivate();

  /** Throws zorbXnatInvalidSessionException ("Session closed.") when the session is closed. */
  void throwIfClosed() const;
  /** Refuses a server URL that is not http(s), and plain http to another machine unless the
   *  profile allows it. */
  void throwIfConnectionUnsafe() const;
  /** Throws the exception of the REST client's last failure, with `message` in front. An
   *  authentication failure closes the session first. */
  [[noreturn]] void throwTranslated(const QString & message);

  /** "User-Agent", and the session cookie while there is a session id. */
  void updateDefaultRawHeaders();
  /** Reads the server's SESSION_EXPIRATION_TIME cookie: the expiry (now when there is none),
   *  with the timer restarted and `sessionRenewed` emitted for each usable cookie. */
  QDateTime updateExpiration(const qFolioAPI::RawHeaders & headers);
  /** Starts the time-out timer anew with the warning interval. */
  void restartTimer();
  /** Forgets the session (cookie, properties, data model) and, when `endOnServer`, ends it on
   *  the server. Tells listeners first when it had been announced as open. */
  void closeSession(bool endOnServer);

  /** One object per row of a listing reply, of the class registered for its schema type. */
  QList<zorbXnatObject *> createObjects(const qFolioResult & reply, const QString & schemaType) const;

  zorbXnatLoginProfile LoginProfile;
  const QScopedPointer<zorbXnatAPI> Client;
  zorbXnatDataModel * DataModel = nullptr; // owned
  QString SessionId;
  QString DefaultDownloadDir = QStringLiteral(".");
  QMap<QString, QString> SessionProperties;
  QTimer * TimeOutTimer; // a child of the session
  int WarningInterval = 840000;
  int FinalInterval = 60000;
  bool WarningPhase = true; // the timer runs toward aboutToTimeOut (else toward timedOut)
  bool Announced = false;   // sessionOpened was emitted for the current session id
  bool CaBundleAccepted = true;

private:
  zorbXnatSession * const q_ptr;
};

#endif
