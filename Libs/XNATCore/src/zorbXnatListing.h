#ifndef zorbXnatListing_h
#define zorbXnatListing_h

#include "zorbXnatSession.h"

#include <QList>
#include <QString>

class zorbXnatObject;

/** The requests that the object classes share: a listing turned into objects, and the zip
 *  archive of what lies below a path. */
namespace zorbXnatListing
{
/** One object per row of the listing at `path` (objects without parent: the caller's). */
QList<zorbXnatObject *> members(zorbXnatSession * session, const QString & path, const QString & schemaType,
                                const zorbXnatSession::Parameters & parameters = zorbXnatSession::Parameters());

/** Gives every member without a name the name "NO NAME" and adds the members to `parent`, in
 *  listing order. */
void addNamed(zorbXnatObject * parent, const QList<zorbXnatObject *> & members);

/** Downloads the zip archive of the files below `path` into the local file `fileName`. */
void downloadZip(zorbXnatSession * session, const QString & fileName, const QString & path);
} // namespace zorbXnatListing

#endif
