#ifndef QorvaXnatOrigin_h
#define QorvaXnatOrigin_h

#include <QString>

class QUrl;
class zorbXnatObject;

namespace orva
{
class DataNode;
}

/** Where a data node came from on XNAT, as its string property "xnat.url" holds it: the address of
 *  the server (scheme, host, port and path, without user info) followed by the server path of the
 *  resource its file or files came from ("https://xnat.example.org/xnat/data/archive/projects/P1/
 *  resources/R1"), so that data goes back only to the server it came from.
 *
 *  Earlier versions kept the server path alone ("/data/archive/projects/P1/resources/R1"). Such
 *  an origin names no server: it is on no server, and its data is never proposed for one. */
class QorvaXnatOrigin
{
public:
  QorvaXnatOrigin() = delete;

  static const char * const Property; // "xnat.url"

  /** The origin of an object of a session's tree: the session's server and the object's server
   *  path (the path alone for an object of no session). */
  static QString Of(const zorbXnatObject * object);
  /** The origin of a server path on a server. */
  static QString On(const QUrl & server, const QString & serverPath);
  /** The "xnat.url" of a node; empty when it has none. */
  static QString OfNode(const orva::DataNode * node);

  /** Whether the origin names its server (and not only a path). */
  static bool NamesServer(const QString & origin);
  /** The server an origin names, as text; empty when it names none. */
  static QString ServerOf(const QString & origin);
  /** Whether the origin names that server: the same scheme, host, port and path (letter case of
   *  scheme and host, a default port and a trailing "/" aside). */
  static bool IsOn(const QString & origin, const QUrl & server);
  /** The server path of an origin on that server ("/data/archive/..."); empty when the origin is
   *  not on it, or names the server alone. */
  static QString PathOn(const QString & origin, const QUrl & server);
};

#endif
