#ifndef zorbXnatTreeModel_h
#define zorbXnatTreeModel_h

#include "zorbXnatObject.h"

#include <QAbstractItemModel>
#include <QScopedPointer>

class zorbXnatDataModel;
class zorbXnatTreeModelPrivate;

/** The XNAT object trees of one or more sessions as an item model: one top-level row per data
 *  model (one per server), one column, children fetched from the server only when a view expands
 *  a row (`canFetchMore`, `fetchMore`), once.
 *
 *  Roles: Qt::DisplayRole the object's name (its "label" property when the name is empty, its id without either),
 *  Qt::ToolTipRole its description, Qt::TextAlignmentRole 33 (top left), Qt::UserRole (256) the
 *  object as a QVariant of the meta-type "zorbXnatObject*".
 *
 *  The model never deletes objects; remove a data model's row before its session deletes the data
 *  model. Fetching and `refresh` wait for the server in nested event loops and let the session's
 *  exceptions pass; rows that change while they wait end their work early. A data model removed
 *  while a fetch waits (its session ended meanwhile) goes in two steps, since the view that asked
 *  for the fetch is still laying out rows: at once its rows let go of their objects and show
 *  nothing (no children, nothing to fetch), and once control is back in the event loop they are
 *  removed. */
class zorbXnatTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  zorbXnatTreeModel();
  ~zorbXnatTreeModel() override;

  QModelIndex index(int row, int column, const QModelIndex & parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex & child) const override;
  /** 0 below columns other than the first. */
  int rowCount(const QModelIndex & parent = QModelIndex()) const override;
  /** Always 1. */
  int columnCount(const QModelIndex & parent = QModelIndex()) const override;
  /** True for a row whose object was not fetched yet; then whether the object has children. */
  bool hasChildren(const QModelIndex & parent = QModelIndex()) const override;
  QVariant data(const QModelIndex & index, int role = Qt::DisplayRole) const override;
  /** Fetches the row's object (once) and shows its children. */
  void fetchMore(const QModelIndex & parent) override;
  /** True for a row that shows no children yet. */
  bool canFetchMore(const QModelIndex & parent) const override;

  /** Brings the rows below `index` up to date with the server, and those of every fetched row
   *  below it: one listing per fetched object, and one existence request for each row whose
   *  object the listing did not name again (its row goes when the object is gone). New objects
   *  are appended as rows. Nothing happens for a row never fetched. */
  virtual void refresh(const QModelIndex & index);

  /** Appends a top-level row for the data model of a session (none when it has one already). */
  void addDataModel(zorbXnatDataModel * dataModel);
  /** Removes the data model's row and everything below it (the objects stay untouched); while a
   *  fetch waits, in two steps (see above). */
  void removeDataModel(zorbXnatDataModel * dataModel);
  /** Shows `child`, which the caller has made a child of the row's object, as the row's last
   *  child row. Nothing for a row that shows no children yet: expanding it shows the child with
   *  the others. */
  void addChildNode(const QModelIndex & parent, zorbXnatObject * child);
  /** Removes the child rows of `parent` (the objects keep their children, and expanding the row
   *  again shows them); false for an invalid index or a row without child rows. */
  bool removeAllRows(const QModelIndex & parent);
  /** The object of the row; null for an invalid index. */
  zorbXnatObject * xnatObject(const QModelIndex & index) const;
  /** Downloads the row's object into `fileName`; nothing for an invalid index. */
  void downloadFile(const QModelIndex & index, const QString & fileName);

private:
  const QScopedPointer<zorbXnatTreeModelPrivate> d_ptr;
  Q_DECLARE_PRIVATE(zorbXnatTreeModel)
  Q_DISABLE_COPY(zorbXnatTreeModel)
};

#endif
