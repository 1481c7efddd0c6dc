#include "QorvaXnatFailureCause.h"

#include "qFolioAPI.h"

#include <QRegularExpression>

namespace
{

/** Causes the network layer names, by a part of its text (searched without regard to case), most
 *  specific first: a certificate the client does not trust fails the TLS handshake too. */
struct KnownCause
{
  const char * marker;
  const char * cause;
};

const KnownCause KnownCauses[] = {
  { "certificate has expired", "certificate expired" },
  { "host name did not match", "certificate issued for another host" },
  { "certificate", "certificate not trusted" },
  { "handshake", "TLS handshake failed" },
  { "connection refused", "Connection refused" },
  { "not found (invalid hostname)", "Host not found" },
  { "host not found", "Host not found" },
  { "network unreachable", "Network unreachable" },
  { "timed out", "The server did not answer in time" },
  { "connection closed", "The server closed the connection" },
  { "closed the connection", "The server closed the connection" },
};

/** One short line: the server's own words after its status ("Not Found (HTTP 404, the server
 *  said: "...")") are left out, its status stays ("Not Found (HTTP 404)"). */
QString Short(QString reason)
{
  static const QRegularExpression serverSaid(QStringLiteral("\\(HTTP (\\d+), the server said: .*\\)$"));
  return reason.replace(serverSaid, QStringLiteral("(HTTP \\1)")).trimmed();
}

} // namespace

QString QorvaXnatFailureCause::Of(const QString & description)
{
  QString text = qFolioAPI::withoutUserInfo(description).trimmed();
  // The ids the client gives its requests ("{...}: ") tell the user nothing.
  text.remove(QRegularExpression(QStringLiteral("\\{[0-9a-fA-F-]{36}\\}: ")));
  const QString serverMarker = QStringLiteral("server replied: ");
  const int server = text.lastIndexOf(serverMarker);
  if (server >= 0)
  {
    const QString reason = text.mid(server + serverMarker.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!reason.isEmpty())
    {
      return Short(reason);
    }
  }
  // A request that stood still: the client's own words, with how long it waited.
  const int stalled = text.indexOf(QStringLiteral("The server did not answer"));
  if (stalled >= 0)
  {
    return text.mid(stalled).section(QLatin1Char('\n'), 0, 0).trimmed();
  }
  for (const KnownCause & known : KnownCauses)
  {
    if (text.contains(QLatin1String(known.marker), Qt::CaseInsensitive))
    {
      return QString::fromLatin1(known.cause);
    }
  }
  // Otherwise the network layer's own words: what follows the error code ("99: Unknown error").
  const QRegularExpressionMatch coded = QRegularExpression(QStringLiteral("\\b\\d{1,3}: ([^\\n]+)$")).match(text);
  if (coded.hasMatch())
  {
    return Short(coded.captured(1));
  }
  return text.section(QLatin1Char('\n'), -1).trimmed();
}
