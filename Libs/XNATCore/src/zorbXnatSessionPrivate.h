#ifndef zorbXnatSessionPrivate_h
#define zorbXnatSessionPrivate_h

#include "zorbXnatAPI.h"
#include "zorbXnatListing.h"
#include "zorbXnatLoginProfile.h"
#include "zorbXnatSession.h"

#include <QDateTime>
#include <QMap>
#include <QScopedPointer>
#include <QSet>
#include <QString>
#include <QUuid>

class QTimer;
class qFolioResult;
class zorbXnatDataModel;
class zorbXnatListingTable;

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
  /** Throws the exception of the REST client's last failure, with `message` in front and the
   *  failure as data in its cause (zorbXnatRequestFailure). An authentication failure closes the
   *  session first. */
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

  /** The private part of a session (for the library's own helpers). */
  static zorbXnatSessionPrivate * of(zorbXnatSession * session);

  /** Waits for a listing query (`httpResults`); each object is handed to `prepare` (when given)
   *  on the thread that makes it. */
  QList<zorbXnatObject *> results(const QUuid & queryId, const QString & schemaType,
                                  const zorbXnatListing::Preparation & prepare = zorbXnatListing::Preparation());
  /** One object per row of a listing reply, of the class registered for its schema type (made on
   *  a worker thread for a large listing, while this one runs its event loop). */
  QList<zorbXnatObject *> createObjects(const qFolioResult & reply, const QString & schemaType,
                                        const zorbXnatListing::Preparation & prepare) const;
  /** One object per row, of the class registered for the row's schema type or else `schemaType`
   *  (rows that fit no class are skipped with a warning), each handed to `prepare`. Runs on any
   *  thread. */
  static QList<zorbXnatObject *> objectsOf(const zorbXnatListingTable & rows, const QString & schemaType,
                                           const QDateTime & lastModified, const zorbXnatListing::Preparation & prepare);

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
  QSet<QUuid> Downloads; // the queries of downloads under way

private:
  zorbXnatSession * const q_ptr;
};

#endif
