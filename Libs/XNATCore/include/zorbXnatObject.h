#ifndef zorbXnatObject_h
#define zorbXnatObject_h

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QScopedPointer>
#include <QString>
#include <QVariant>
#include <QVector>

struct zorbXnatChildKey;
class zorbXnatListingRow;
class zorbXnatObjectPrivate;
class zorbXnatResource;
class zorbXnatSession;

/** One node of an XNAT archive tree (the data model of a session, a project, subject, experiment,
 *  folder, scan, reconstruction, assessor, resource or file).
 *
 *  It keeps the node's properties (the columns of the listing it came from, all as text), its
 *  parent and children, whether the children were fetched, a description and the last-modified
 *  time. Subclasses give the node's REST path (`resourceUri`) and how it fetches its children and
 *  downloads itself; saving defaults to a PUT of the properties.
 *
 *  A parent owns its children and deletes them with itself; objects built from a listing belong
 *  to the caller until they are added to a parent. Server operations go through the session of the
 *  data model at the root of the tree, on the thread that owns it, and throw the session's
 *  exceptions. Objects cannot be copied. */
class zorbXnatObject
{
public:
  // Property keys shared by every kind of node (also the column names of XNAT listings).
  static const QString ID;
  static const QString LABEL;
  static const QString NAME;
  static const QString URI;
  static const QString XSI_SCHEMA_TYPE;

  /** Deletes every child once (also one that stands in the list twice). */
  virtual ~zorbXnatObject();

  /** The "ID" property. */
  virtual QString id() const;
  virtual void setId(const QString & id);

  /** The REST path of the node below the server URL, composed parent first. */
  virtual QString resourceUri() const = 0;

  /** The "name" property. */
  virtual QString name() const;
  virtual void setName(const QString & name);

  /** The "Last-Modified" time the server reports for the node (a HEAD request); invalid when it
   *  reports none in a form this reads. */
  virtual QDateTime lastModifiedTimeOnServer();

  /** The label of the kind of the children, for views ("Resources"). */
  virtual QString childDataType() const;

  /** Forgets the children (without deleting them) and clears the fetched flag. */
  virtual void reset();

  /** Makes the resource `name` in the node's resource folder (making the folder when there is
   *  none) and creates it on the server unless it exists there already. Throws zorbXnatException
   *  when the name is empty. */
  virtual zorbXnatResource * addResourceFolder(QString name, QString format = QString(), QString content = QString(),
                                               QString tags = QString());

  /** One line per column of the listing the object came from (key, "\t::\t", value), unless
   *  one was set. */
  QString description() const;
  void setDescription(const QString & description);

  /** The "xsiType" property. */
  QString schemaType() const;

  zorbXnatObject * parent() const;
  QList<zorbXnatObject *> children() const;

  /** Makes this object the child's parent and puts the child in the list: in the place of every
   *  child with the same id (or, for a child without id, the same name), else at the end. The
   *  replaced objects are neither deleted nor detached; the child's previous parent keeps it in
   *  its list. */
  void add(zorbXnatObject * child);
  /** `add` of each child in order, in time linear in the number of children (a listing of
   *  thousands of rows adds them at once). */
  void addAll(const QList<zorbXnatObject *> & children);
  /** Takes the child out of the list (first occurrence) without deleting it; it keeps its parent
   *  link. Warns when it is not there. */
  void remove(zorbXnatObject * child);
  /** Moves the object: out of its parent's list, into the new parent's (`add`). */
  void setParent(zorbXnatObject * parent);
  /** Takes the properties (and the listed date) of `listed`, the object a newer listing of the
   *  parent made for this one, and its place in the parent's list (`add`): an object a view still
   *  shows stays the one its parent lists, with what the server says of it now. */
  void takeListingOf(const zorbXnatObject * listed);

  const QMap<QString, QString> & properties() const;
  /** The value, or a null text when the key is absent (which it stays). */
  QString property(const QString & name) const;
  /** Stores the value as text; the key is present afterwards, even for an empty value. */
  void setProperty(const QString & name, const QVariant & value);

  QDateTime lastModifiedTime() const;
  /** Keeps the later of the stored time and this one (an unset stored time is earlier). */
  void setLastModifiedTime(const QDateTime & lastModifiedTime);

  bool isFetched() const;
  /** Fills the children from the server unless fetched already (or when forced); an exception
   *  leaves the fetched flag as it was. */
  void fetch(bool forceFetch = false);
  void save(bool overwrite = false);
  void download(const QString & fileName);
  /** Whether a GET of the node's path succeeds. */
  bool exists() const;
  /** Deletes the node on the server, then takes it out of its parent's list. The object itself
   *  stays; the caller deletes it. */
  void erase();

protected:
  explicit zorbXnatObject(zorbXnatObject * parent = nullptr, const QString & schemaType = QString());
  /** For subclasses with a private part of their own (owned from then on). */
  zorbXnatObject(zorbXnatObjectPrivate & dd, zorbXnatObject * parent = nullptr, const QString & schemaType = QString());
  /** Throws zorbRuntimeException: objects cannot be copied. */
  zorbXnatObject(const zorbXnatObject & other);

  /** Adds a new resource folder as a child (in the place of one already there). */
  virtual void fetchResources(const QString & path = QStringLiteral("/resources"));

  /** `addAll` of the objects of a listing. Thousands of them are placed on a worker thread while
   *  the event loop runs (as a fetch does while it waits for the server). */
  void addListed(const QList<zorbXnatObject *> & children);

  /** The session of the data model at the root of the tree; null when the root is no data model. */
  zorbXnatSession * session() const;
  /** The same, or zorbXnatException when the object belongs to no session's tree. */
  zorbXnatSession * requireSession() const;

  const QScopedPointer<zorbXnatObjectPrivate> d_ptr;

private:
  friend class zorbXnatSessionPrivate;

  virtual void fetchImpl() = 0;
  virtual void downloadImpl(const QString & fileName) = 0;
  /** PUT of the properties (but "ID" and "xsiType") with the schema type; takes the id the server
   *  answers and the server's last-modified time. */
  virtual void saveImpl(bool overwrite);

  void setSchemaType(const QString & schemaType);
  /** `list` with `children` added as `addAll` adds them (each takes this object as its parent).
   *  The objects of `list` are known by their keys `keys` only and are not touched. */
  QList<zorbXnatObject *> placed(QList<zorbXnatObject *> list, const QVector<zorbXnatChildKey> & keys,
                                 const QList<zorbXnatObject *> & children);
  /** Takes the properties of the listing row the object was built from (and its description). */
  void setListingRow(const zorbXnatListingRow & row);

  Q_DECLARE_PRIVATE(zorbXnatObject)
  zorbXnatObject & operator=(const zorbXnatObject &) = delete;
};

// Objects travel in QVariants (the item models' Qt::UserRole) under the name "zorbXnatObject*".
Q_DECLARE_METATYPE(zorbXnatObject *)

#endif
