#ifndef tarvicXnatTestServer_h
#define tarvicXnatTestServer_h

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace tarvic::testing
{

/** One process of the stand-in XNAT server (Testing/XnatServer): the CTest fixture's, or a private
 *  one. Needs no Qt event loop: control requests are plain blocking HTTP. */
class XnatTestServer
{
public:
  /** The fixture's server when its port file names a live one, else a private server started on
   *  first use and stopped when the process ends. */
  static XnatTestServer & Shared();
  /** A server of its own (for a test that stops it, or that needs another archive by default). */
  static std::unique_ptr<XnatTestServer> StartPrivate(const QString & archive = QStringLiteral("default"));

  ~XnatTestServer();
  XnatTestServer(const XnatTestServer &) = delete;
  XnatTestServer & operator=(const XnatTestServer &) = delete;

  int HttpPort() const { return m_HttpPort; }
  int HttpsPort() const { return m_HttpsPort; }
  /** "http://127.0.0.1:<port>" and "https://127.0.0.1:<TLS port>". */
  QString HttpUrl() const;
  QString HttpsUrl() const;
  /** The PEM file that makes a client trust the TLS listener. */
  QString CaBundle() const { return m_CaBundle; }

  /** One control request (/_control/<path>); the reply's JSON. Throws std::runtime_error when the
   *  server is unreachable or refuses. */
  QJsonDocument Control(const QByteArray & method, const QString & path, const QJsonObject & body = QJsonObject()) const;
  /** Stops a private server (a shared fixture server is left alone). */
  void Stop();

private:
  XnatTestServer() = default;
  bool ReadFacts(const QByteArray & json);

  int m_HttpPort = 0;
  int m_HttpsPort = 0;
  QString m_CaBundle;
  long long m_Pid = 0;
  bool m_Private = false;
};

/** One request as the server logged it. */
struct XnatLoggedRequest
{
  int sequence = 0; // the request's number in the scope's log, from 1
  QString method;
  QString path;                         // decoded, below the scope ("/data/archive/projects")
  QString target;                       // as sent, below the scope, with its query
  QList<QPair<QString, QString>> query; // decoded, in the order sent
  QList<QPair<QByteArray, QByteArray>> headers;
  QString status;     // "200", "held", "hung", "dropped", or empty while unanswered
  QString connection; // client address and port: one per TCP connection
  bool tls = false;
  long long bodyBytes = 0;
  /** Bytes of the reply's body handed to the connection (less when the client closed first). */
  long long sentBytes = 0;

  /** Values of a header, names compared without regard to case. */
  QList<QByteArray> Header(const QByteArray & name) const;
  /** The last value of a query key (null when absent). */
  QString QueryValue(const QString & key) const;
  QStringList QueryKeys() const;
};

/** A scope of its own on a server: its own copy of an archive, its own knobs, sessions and request
 *  log, so that tests running at the same time never see each other's settings. Deleted on the
 *  server when the object goes. */
class XnatTestScope
{
public:
  explicit XnatTestScope(const QString & archive = QStringLiteral("default"),
                         XnatTestServer & server = XnatTestServer::Shared());
  ~XnatTestScope();
  XnatTestScope(const XnatTestScope &) = delete;
  XnatTestScope & operator=(const XnatTestScope &) = delete;

  /** The server URL a client uses for this scope, plain or TLS. */
  QString Url() const;
  QString TlsUrl() const;
  QString CaBundle() const { return m_Server.CaBundle(); }
  XnatTestServer & Server() const { return m_Server; }
  /** A user of the default archive and the password (which holds a colon). */
  static QString User() { return QStringLiteral("tarvic"); }
  static QString Password() { return QStringLiteral("Pa55:w0rd"); }

  /** Replaces the scope's knobs (README.md: sessionValidityMs, digest, rules). */
  void SetKnobs(const QJsonObject & knobs);
  /** Replaces the knobs by these rules only. */
  void SetRules(const QJsonArray & rules);

  QList<XnatLoggedRequest> RequestLog() const;
  void ClearRequestLog();
  /** The next request that a rule with "hold" holds, once the server has it (each is told once):
   *  false when none arrives within `milliseconds`. Blocks; needs no event loop. A test that waits
   *  in an event loop meanwhile (a client's call) uses XnatHeldRequestWatch instead. */
  bool NextHeldRequest(XnatLoggedRequest & request, int milliseconds) const;
  /** Lets a held request go on: the server answers it as its other rules say. */
  void Release(const XnatLoggedRequest & request) const;

  /** Ends every session of the scope now (the next request with its cookie gets 401). */
  void ExpireSessions();
  /** Stops the clock by which the scope's sessions age: from now on none runs out by itself,
   *  however long the machine takes between requests (a client's own timers still run). */
  void StopSessionClock();
  /** Ages the scope's sessions by that much at once: those idle for longer than their validity
   *  then run out. */
  void AdvanceSessionClock(int milliseconds);
  int SessionCount() const;

private:
  XnatTestServer & m_Server;
  QString m_Key;
};

} // namespace tarvic::testing

#endif
