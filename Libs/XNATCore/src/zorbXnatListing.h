#ifndef zorbXnatListing_h
#define zorbXnatListing_h

#include "zorbXnatSession.h"

#include <QList>
#include <QString>

#include <functional>

class zorbXnatObject;

/** The requests that the object classes share: a listing turned into objects, and the zip
 *  archive of what lies below a path. */
namespace zorbXnatListing
{
/** From this many rows on a listing is large: its objects, and the tree model's items for them,
 *  are made on a worker thread while the event loop runs (zorbXnatBackground). */
constexpr int LargeListing = 1000;

/** Done to each object of a listing as it is made, on the thread that makes it (a worker thread
 *  for a large listing): it must touch nothing but the object. */
using Preparation = std::function<void(zorbXnatObject *)>;

/** One object per row of the listing at `path` (objects without parent: the caller's), each
 *  handed to `prepare` when one is given. */
QList<zorbXnatObject *> members(zorbXnatSession * session, const QString & path, const QString & schemaType,
                                const zorbXnatSession::Parameters & parameters = zorbXnatSession::Parameters(),
                                const Preparation & prepare = Preparation());

/** Makes an object's label its id when the label can be a path step (zorbXnatPathSegment): subjects
 *  and experiments are addressed by their labels wherever a label can address them. */
void addressByLabel(zorbXnatObject * object);

/** Gives every member without a name the name "NO NAME" and adds the members to `parent`, in
 *  listing order. */
void addNamed(zorbXnatObject * parent, const QList<zorbXnatObject *> & members);

/** Downloads the zip archive of the files below `path` into the local file `fileName`. */
void downloadZip(zorbXnatSession * session, const QString & fileName, const QString & path);
} // namespace zorbXnatListing

#endif
