#ifndef zorbXnatFileDigests_h
#define zorbXnatFileDigests_h

#include <QMap>
#include <QString>

class zorbXnatSession;

/** The MD5 digests of the files of the resource at `resourceUri` by file name, as its catalogue
 *  lists them (a name listed twice: the last entry counts); asks the server. */
QMap<QString, QString> zorbXnatFileDigests(zorbXnatSession & session, const QString & resourceUri);

#endif
