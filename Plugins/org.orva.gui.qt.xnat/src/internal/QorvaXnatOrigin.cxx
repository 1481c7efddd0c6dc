#include "QorvaXnatOrigin.h"

#include "orvaDataNode.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatObject.h"
#include "zorbXnatSession.h"

#include <QUrl>

const char * const QorvaXnatOrigin::Property = "xnat.url";

namespace
{

/** Where the server paths of XNAT's REST interface begin below a server's address. */
const QString RestRoot = QStringLiteral("/data/");

/** An origin split into the address of its server's host (scheme, host and port) and what follows
 *  (the server's own path and the server path); false when it names no server. */
bool Split(const QString & origin, QUrl & host, QString & rest)
{
  const int scheme = origin.indexOf(QLatin1String("://"));
  if (scheme <= 0)
  {
    return false;
  }
  const int path = origin.indexOf(QLatin1Char('/'), scheme + 3);
  host = QUrl(path < 0 ? origin : origin.left(path), QUrl::StrictMode);
  rest = path < 0 ? QString() : origin.mid(path);
  const QString name = host.scheme().toLower();
  return host.isValid() && (name == QLatin1String("http") || name == QLatin1String("https")) && !host.host().isEmpty();
}

int PortOf(const QUrl & url)
{
  return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

/** The server's own path ("/xnat"), without a trailing "/"; empty for a server at the root. */
QString BasePath(const QUrl & server)
{
  QString path = server.path(QUrl::FullyEncoded);
  while (path.endsWith(QLatin1Char('/')))
  {
    path.chop(1);
  }
  return path;
}

} // namespace

QString QorvaXnatOrigin::Of(const zorbXnatObject * object)
{
  const zorbXnatObject * root = object;
  while (root && root->parent())
  {
    root = root->parent();
  }
  const auto * dataModel = dynamic_cast<const zorbXnatDataModel *>(root);
  const zorbXnatSession * session = dataModel ? dataModel->session() : nullptr;
  return session ? On(session->url(), object->resourceUri()) : object->resourceUri();
}

QString QorvaXnatOrigin::On(const QUrl & server, const QString & serverPath)
{
  const QUrl::FormattingOptions address = QUrl::FullyEncoded | QUrl::RemoveUserInfo | QUrl::RemoveQuery |
                                          QUrl::RemoveFragment | QUrl::StripTrailingSlash;
  return server.toString(address) + serverPath;
}

QString QorvaXnatOrigin::OfNode(const orva::DataNode * node)
{
  std::string origin;
  return node && node->GetStringProperty(Property, origin) ? QString::fromStdString(origin) : QString();
}

bool QorvaXnatOrigin::NamesServer(const QString & origin)
{
  QUrl host;
  QString rest;
  return Split(origin, host, rest);
}

QString QorvaXnatOrigin::ServerOf(const QString & origin)
{
  QUrl host;
  QString rest;
  if (!Split(origin, host, rest))
  {
    return QString();
  }
  const int root = rest.indexOf(RestRoot);
  return root < 0 ? origin : origin.left(origin.size() - rest.size() + root);
}

bool QorvaXnatOrigin::IsOn(const QString & origin, const QUrl & server)
{
  QUrl host;
  QString rest;
  if (!Split(origin, host, rest) || host.scheme().compare(server.scheme(), Qt::CaseInsensitive) != 0 ||
      host.host().compare(server.host(), Qt::CaseInsensitive) != 0 || PortOf(host) != PortOf(server))
  {
    return false;
  }
  // The server's own path, then nothing or a server path: "https://host/xnat2/data/..." is not on
  // "https://host/xnat".
  const QString base = BasePath(server);
  while (rest.endsWith(QLatin1Char('/')) && rest.size() > base.size())
  {
    rest.chop(1);
  }
  return rest == base || rest.startsWith(base + RestRoot);
}

QString QorvaXnatOrigin::PathOn(const QString & origin, const QUrl & server)
{
  QUrl host;
  QString rest;
  if (!IsOn(origin, server) || !Split(origin, host, rest))
  {
    return QString();
  }
  const QString base = BasePath(server);
  return rest.startsWith(base + RestRoot) ? rest.mid(base.size()) : QString();
}
