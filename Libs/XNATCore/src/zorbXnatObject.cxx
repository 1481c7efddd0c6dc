/*
 * Implements a node of the object tree: its properties, its links to parent and children, and the
 * steps that load, save and erase it on the server. The session is found by climbing to the
 * topmost parent, so an object must hang under a data model before a call that uses
 * requireSession(). Children are matched by id, or by name where the present child has no id, and
 * a match takes over the present child's place. fetch(), save() and download() leave the work to
 * their Impl counterparts, and fetch() also remembers that it has run.
 */
#include "zorbXnatObject.h"

#include "zorbRuntimeException.h"
#include "zorbXnatBackground.h"
#include "zorbXnatChildPositions.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatDefaultSchemaTypes.h"
#include "zorbXnatException.h"
#include "zorbXnatHttpDate.h"
#include "zorbXnatListing.h"
#include "zorbXnatObjectPrivate.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatSession.h"

#include <QDebug>
#include <QSet>
#include <QVector>

#include <algorithm>

// These are keys of the property map, and saveImpl() uses the same spelling for the fields it
// exchanges with the server.
const QString zorbXnatObject::ID = QStringLiteral("ID");
const QString zorbXnatObject::LABEL = QStringLiteral("label");
const QString zorbXnatObject::NAME = QStringLiteral("name");
const QString zorbXnatObject::URI = QStringLiteral("URI");
const QString zorbXnatObject::XSI_SCHEMA_TYPE = QStringLiteral("xsiType");

namespace
{
const char * const childDoesNotExist = "zorbXnatObject::remove(): Child does not exist";
} // namespace

zorbXnatObjectPrivate::zorbXnatObjectPrivate() = default;

zorbXnatObjectPrivate::~zorbXnatObjectPrivate() = default;

zorbXnatObject::zorbXnatObject(zorbXnatObject * parent, const QString & schemaType)
  : zorbXnatObject(*new zorbXnatObjectPrivate, parent, schemaType)
{
}

// Takes ownership of dd, through which derived classes pass their own private data. The parent
// files the object while its id and name are still empty; setting them later does not move it in
// the list.
zorbXnatObject::zorbXnatObject(zorbXnatObjectPrivate & dd, zorbXnatObject * parent, const QString & schemaType)
  : d_ptr(&dd)
{
  setParent(parent);
  setSchemaType(schemaType);
}

// Exists so that code needing a copy constructor compiles, such as a meta-type registration; a
// copy would raise the question of who owns the children.
zorbXnatObject::zorbXnatObject(const zorbXnatObject &)
{
  throw zorbRuntimeException(QStringLiteral("Copy constructor not implemented"));
}

// Deletes the children but does not take the object out of its parent's list. Whoever deletes a
// single child must detach it first, for instance with setParent(nullptr), or the parent would
// delete it a second time.
zorbXnatObject::~zorbXnatObject()
{
  Q_D(zorbXnatObject);
  // Each child once, in list order, also one that stands in the list twice (which a sorted copy
  // tells without a set of thousands of entries).
  QVector<zorbXnatObject *> sorted(d->Children.cbegin(), d->Children.cend());
  // Sorting brings equal pointers next to each other, so one pass over neighbours finds a repeat.
  // The sorted copy serves only this test; the deletion itself follows d->Children.
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.cbegin(), sorted.cend()) == sorted.cend())
  {
    qDeleteAll(d->Children);
    return;
  }
  QSet<zorbXnatObject *> deleted;
  for (zorbXnatObject * child : qAsConst(d->Children))
  {
    if (!deleted.contains(child))
    {
      deleted.insert(child);
      delete child;
    }
  }
}

// Properties ------------------------------------------------------------------------------------

QString zorbXnatObject::id() const
{
  return property(ID);
}

void zorbXnatObject::setId(const QString & id)
{
  setProperty(ID, id);
}

QString zorbXnatObject::name() const
{
  return property(NAME);
}

void zorbXnatObject::setName(const QString & name)
{
  setProperty(NAME, name);
}

QString zorbXnatObject::schemaType() const
{
  return property(XSI_SCHEMA_TYPE);
}

void zorbXnatObject::setSchemaType(const QString & schemaType)
{
  setProperty(XSI_SCHEMA_TYPE, schemaType);
}

// A description that was set wins even when it is empty, which is why a flag and not the text
// decides.
QString zorbXnatObject::description() const
{
  Q_D(const zorbXnatObject);
  return d->DescriptionSet ? d->Description : d->Properties.listingRow().description();
}

void zorbXnatObject::setDescription(const QString & description)
{
  Q_D(zorbXnatObject);
  d->Description = description;
  d->DescriptionSet = true;
}

const QMap<QString, QString> & zorbXnatObject::properties() const
{
  Q_D(const zorbXnatObject);
  return d->Properties.all();
}

QString zorbXnatObject::property(const QString & name) const
{
  Q_D(const zorbXnatObject);
  return d->Properties.value(name);
}

void zorbXnatObject::setProperty(const QString & name, const QVariant & value)
{
  Q_D(zorbXnatObject);
  d->Properties.set(name, value);
}

void zorbXnatObject::setListingRow(const zorbXnatListingRow & row)
{
  Q_D(zorbXnatObject);
  d->Properties.setListingRow(row);
}

QDateTime zorbXnatObject::lastModifiedTime() const
{
  Q_D(const zorbXnatObject);
  return d->LastModifiedTime;
}

// The time only moves forward: with 12:00 stored, 11:00 is ignored and 13:00 is taken. saveImpl()
// and takeListingOf() write the field directly and so can also set an earlier time.
void zorbXnatObject::setLastModifiedTime(const QDateTime & lastModifiedTime)
{
  Q_D(zorbXnatObject);
  if (!d->LastModifiedTime.isValid() || d->LastModifiedTime < lastModifiedTime)
  {
    d->LastModifiedTime = lastModifiedTime;
  }
}

QString zorbXnatObject::childDataType() const
{
  return QStringLiteral("Resources");
}

// Tree ------------------------------------------------------------------------------------------

zorbXnatObject * zorbXnatObject::parent() const
{
  Q_D(const zorbXnatObject);
  return d->Parent;
}

QList<zorbXnatObject *> zorbXnatObject::children() const
{
  Q_D(const zorbXnatObject);
  return d->Children;
}

// Adding a child that is already listed is harmless, as it matches its own entry. One child can
// fill several places: with an entry of id 7 and another without id but named "T1", a child with
// id 7 and name "T1" replaces both. The destructor allows for such repeats. A replaced object
// leaves the list but is not deleted here.
void zorbXnatObject::add(zorbXnatObject * child)
{
  Q_D(zorbXnatObject);
  if (!child)
  {
    return;
  }
  child->d_func()->Parent = this;
  const QString childId = child->id();
  bool replaced = false;
  for (zorbXnatObject *& present : d->Children)
  {
    const QString presentId = present->id();
    const bool same = presentId.isEmpty() ? present->name() == child->name() : presentId == childId;
    if (same)
    {
      present = child;
      replaced = true;
    }
  }
  // Only a child that matched nothing goes to the end, so a refreshed child keeps its position.
  if (!replaced)
  {
    d->Children.append(child);
  }
}

void zorbXnatObject::addAll(const QList<zorbXnatObject *> & children)
{
  Q_D(zorbXnatObject);
  d->Children = placed(d->Children, zorbXnatChildPositions::keysOf(d->Children), children);
}

void zorbXnatObject::addListed(const QList<zorbXnatObject *> & children)
{
  Q_D(zorbXnatObject);
  // Small listings are placed directly, without a worker and without running the event loop in
  // between.
  if (children.size() < zorbXnatListing::LargeListing)
  {
    addAll(children);
    return;
  }
  // The new children of a large listing are placed on a worker thread while the event loop runs;
  // the list of children is swapped in at the end. The event loop may delete present children
  // meanwhile (a closed session, a second refresh), so the worker knows them only by the keys
  // copied here and touches nothing but the new objects and its own copies.
  const QList<zorbXnatObject *> present = d->Children;
  const QVector<zorbXnatChildKey> keys = zorbXnatChildPositions::keysOf(present);
  QList<zorbXnatObject *> result;
  // The locals are captured by reference, so they must outlive the work; result is read only after
  // run() has returned.
  zorbXnatBackground::run(QStringLiteral("XNAT children"), [&] { result = placed(present, keys, children); });
  // present still holds the old list data, so a change to d->Children in the meantime makes it
  // detach and no longer share. The positions worked out are then stale, and the placing is
  // repeated against the current list. Setting the parents of the new children a second time
  // changes nothing.
  if (!d->Children.isSharedWith(present))
  {
    // the children changed meanwhile
    result = placed(d->Children, zorbXnatChildPositions::keysOf(d->Children), children);
  }
  d->Children = result;
}

// Works on its own copy of the list and returns it, so the caller decides when the result becomes
// visible. The keys must belong to the same list in the same order, because the positions found
// through them are used as indexes into it.
QList<zorbXnatObject *> zorbXnatObject::placed(QList<zorbXnatObject *> list, const QVector<zorbXnatChildKey> & keys,
                                               const QList<zorbXnatObject *> & children)
{
  // Each new child finds the present children it takes the place of without a walk over all of
  // them.
  zorbXnatChildPositions positions(keys, children.size());
  list.reserve(list.size() + children.size());
  for (zorbXnatObject * child : children)
  {
    if (!child)
    {
      continue;
    }
    child->d_func()->Parent = this;
    // A child with an id takes the places of present children with that id and of those without
    // id but with its name; one without id only of those without id and with its name.
    const QString id = child->id();
    // The name is read only when it can decide a match: either the child has no id, or some
    // present children have none.
    const QString name = id.isEmpty() || positions.hasChildrenWithoutId() ? child->name() : QString();
    int first = positions.take(id, name);
    if (first < 0)
    {
      // The size before the append is the index the child will get: with 3 entries it is 3. The
      // loop below then writes the child there once more, which does no harm.
      first = positions.single(list.size());
      list.append(child);
    }
    for (int position = first; position >= 0; position = positions.next(position))
    {
      list[position] = child;
    }
    positions.file(first, id, name);
  }
  return list;
}

// Takes one entry out of the list without deleting the child or clearing its Parent. The caller
// then holds the object and has to settle where it belongs.
void zorbXnatObject::remove(zorbXnatObject * child)
{
  Q_D(zorbXnatObject);
  if (!d->Children.removeOne(child))
  {
    qWarning() << childDoesNotExist;
  }
}

// Takes over the properties of a freshly listed object while this object, its children and
// pointers to it stay in place. A missing time in the listed object does not wipe out the one
// known here.
void zorbXnatObject::takeListingOf(const zorbXnatObject * listed)
{
  Q_D(zorbXnatObject);
  if (!listed || listed == this)
  {
    return;
  }
  d->Properties = listed->d_func()->Properties;
  if (listed->d_func()->LastModifiedTime.isValid())
  {
    d->LastModifiedTime = listed->d_func()->LastModifiedTime;
  }
  if (d->Parent)
  {
    // The new properties may carry another id or name, so the parent matches again. This object
    // finds its own entry and is not appended twice, while other children that now match give way
    // to it.
    d->Parent->add(this);
  }
}

// The object leaves the old parent before it joins the new one. add() sets Parent itself, but
// remove() does not clear it, so the case without a new parent must do that here.
void zorbXnatObject::setParent(zorbXnatObject * parent)
{
  Q_D(zorbXnatObject);
  if (parent == d->Parent)
  {
    return;
  }
  if (d->Parent)
  {
    d->Parent->remove(this);
  }
  if (parent)
  {
    parent->add(this);
  }
  else
  {
    d->Parent = nullptr;
  }
}

void zorbXnatObject::reset()
{
  Q_D(zorbXnatObject);
  d->Children.clear();
  // Makes the next fetch() load again even without forceFetch.
  d->Fetched = false;
}

// Server ----------------------------------------------------------------------------------------

zorbXnatSession * zorbXnatObject::session() const
{
  const zorbXnatObject * top = this;
  while (top->parent())
  {
    top = top->parent();
  }
  const auto dataModel = dynamic_cast<const zorbXnatDataModel *>(top);
  return dataModel ? dataModel->session() : nullptr;
}

zorbXnatSession * zorbXnatObject::requireSession() const
{
  zorbXnatSession * owner = session();
  if (!owner)
  {
    throw zorbXnatException(QStringLiteral("The XNAT object \"%1\" belongs to no session.").arg(name()));
  }
  return owner;
}

bool zorbXnatObject::isFetched() const
{
  Q_D(const zorbXnatObject);
  return d->Fetched;
}

void zorbXnatObject::fetch(bool forceFetch)
{
  Q_D(zorbXnatObject);
  if (!d->Fetched || forceFetch)
  {
    fetchImpl();
    // Set only after fetchImpl() has returned: if a first fetch throws, the object still counts as
    // not fetched and the next call tries again.
    d->Fetched = true;
  }
}

void zorbXnatObject::save(bool overwrite)
{
  saveImpl(overwrite);
}

void zorbXnatObject::download(const QString & fileName)
{
  downloadImpl(fileName);
}

bool zorbXnatObject::exists() const
{
  return requireSession()->exists(this);
}

// The server comes first: if the request throws, the object keeps its place in the tree.
// Afterwards it is detached but not deleted, so the caller still has to dispose of it.
void zorbXnatObject::erase()
{
  Q_D(zorbXnatObject);
  requireSession()->remove(this);
  if (d->Parent)
  {
    d->Parent->remove(this);
  }
}

// Sends a HEAD request and waits for it on each call; nothing is cached. Without the header,
// parse() gets an empty byte array.
QDateTime zorbXnatObject::lastModifiedTimeOnServer()
{
  zorbXnatSession * owner = requireSession();
  const QMap<QByteArray, QByteArray> headers = owner->httpHeadSync(owner->httpHead(resourceUri()));
  return zorbXnatHttpDate::parse(headers.value("Last-Modified"));
}

void zorbXnatObject::saveImpl(bool)
{
  Q_D(zorbXnatObject);
  zorbXnatSession * owner = requireSession();
  QMap<QString, QString> parameters;
  parameters.insert(XSI_SCHEMA_TYPE, schemaType());
  // A newer time on the server only leads to a warning; the upload goes ahead. Without a known
  // local time the extra request is skipped.
  if (d->LastModifiedTime.isValid() && d->LastModifiedTime < lastModifiedTimeOnServer())
  {
    qWarning() << "Uploaded object maybe overwritten on server!";
  }
  const QMap<QString, QString> & properties = d->Properties.all();
  for (auto property = properties.cbegin(); property != properties.cend(); ++property)
  {
    // The schema type is already among the parameters, and the ID is left out of them.
    if (property.key() != ID && property.key() != XSI_SCHEMA_TYPE)
    {
      parameters.insert(property.key(), property.value());
    }
  }
  const QList<QVariantMap> reply = owner->httpSync(owner->httpPut(resourceUri(), parameters));
  // Only a reply of exactly one row with two fields, one of them a non-null ID, is taken as naming
  // the saved object; otherwise the present id stays.
  if (reply.size() == 1 && reply.first().size() == 2 && !reply.first().value(ID).isNull())
  {
    setId(reply.first().value(ID).toString());
  }
  // Asked again after the upload, so that the next save does not mistake this object's own change
  // for someone else's.
  d->LastModifiedTime = lastModifiedTimeOnServer();
}

void zorbXnatObject::fetchResources(const QString &)
{
  add(new zorbXnatResourceFolder());
}

// Puts a resource into the first resource folder among the children, making the folder if there is
// none, and saves it unless the server already has it. The returned resource belongs to the folder
// in both cases.
zorbXnatResource * zorbXnatObject::addResourceFolder(QString name, QString format, QString content, QString tags)
{
  Q_D(zorbXnatObject);
  if (name.isEmpty())
  {
    throw zorbXnatException(QStringLiteral("Error creating resource! Foldername must not be empty!"));
  }
  zorbXnatResourceFolder * folder = nullptr;
  for (zorbXnatObject * child : qAsConst(d->Children))
  {
    // Each cast overwrites folder, so after the loop it is non-null only if the search stopped at
    // a match.
    folder = dynamic_cast<zorbXnatResourceFolder *>(child);
    if (folder)
    {
      break;
    }
  }
  if (!folder)
  {
    folder = new zorbXnatResourceFolder();
    add(folder);
  }
  // Created without a parent and added once its name is set, because add() needs the name to match
  // a resource that has no id.
  auto resource = new zorbXnatResource(nullptr, zorbXnatDefaultSchemaTypes::XSI_RESOURCE);
  resource->setName(name);
  const QList<QPair<QString, QString>> optional = { { zorbXnatResource::FORMAT, format },
                                                    { zorbXnatResource::CONTENT, content },
                                                    { zorbXnatResource::TAGS, tags } };
  for (const auto & entry : optional)
  {
    if (!entry.second.isEmpty())
    {
      resource->setProperty(entry.first, entry.second);
    }
  }
  folder->add(resource);
  zorbXnatObject * created = resource;
  // Works only after folder->add(), since the session is reached through the parents. If this
  // object is in no session, the call throws and the resource stays in the folder.
  if (created->requireSession()->exists(resource))
  {
    qDebug() << "Not adding resource folder. Folder already exists!";
  }
  else
  {
    created->saveImpl(true);
  }
  return resource;
}
