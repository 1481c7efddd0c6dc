#ifndef QorvaXnatTreeModel_h
#define QorvaXnatTreeModel_h

#include "zorbXnatTreeModel.h"

#include <QList>
#include <QPersistentModelIndex>

namespace orva
{
class DataNode;
}

/** The XNAT object tree as the workbench shows it: zorbXnatTreeModel with an icon per kind of
 *  object, drops of data nodes (QorvaMimeTypes::DataNodePtrs, copy only) on subjects,
 *  experiments, resources and resource folders, failed fetches shown to the user, an inverted
 *  search for the browser's filter, and the lookup of an object by a remote URL. Files have no
 *  children. A row whose fetch failed is not fetched again (views ask again each time they lay
 *  out, and each failure would say so once more) until ForgetFailedFetch; until a fetch of it
 *  succeeds it shows the failure: a warning icon, and the failure with its cause as its tool tip.
 *
 *  While a fetch waits for the server (a nested event loop), IsWaiting is true and
 *  WaitingChanged tells its start and end, so that views can hold back what would touch the
 *  same objects. GUI thread only. */
class QorvaXnatTreeModel : public zorbXnatTreeModel
{
  Q_OBJECT

public:
  QorvaXnatTreeModel();
  ~QorvaXnatTreeModel() override;

  /** The icon of the object's kind in Qt::DecorationRole (a warning icon on a row whose fetch
   *  failed); the base's data for other roles, a tool tip that looks like markup escaped so that
   *  it shows as the text it is (on a failed row: the failure). */
  QVariant data(const QModelIndex & index, int role = Qt::DisplayRole) const override;
  /** Emits ResourceDropped with the nodes and the object of `parent` (row and column are not
   *  used); true for the ignore action (nothing happens), false for data without nodes. */
  bool dropMimeData(const QMimeData * data, Qt::DropAction action, int row, int column, const QModelIndex & parent) override;
  /** The base's fetch; a zorbRuntimeException is shown through
   *  QorvaHttpStatusCodeHandler::HandleErrorMessage ("Listing of <row> failed!" beside the box)
   *  and then reported by Error. */
  void fetchMore(const QModelIndex & index) override;
  /** The base's answer, except for files and rows whose fetch failed, and while a failure is
   *  being shown. */
  bool canFetchMore(const QModelIndex & parent) const override;
  /** False for files. */
  bool hasChildren(const QModelIndex & parent = QModelIndex()) const override;
  /** The row's fetch may be tried again (the user collapsed it, or asked for a refresh); it shows
   *  its failure until a fetch succeeds. */
  void ForgetFailedFetch(const QModelIndex & index);
  /** Why the last fetch of the row failed ("Listing of S01 failed! ..."); empty when it did not. */
  QString FetchFailure(const QModelIndex & index) const;
  /** Selectable and enabled; drop-enabled on subjects, experiments, resources and resource
   *  folders; never drag-enabled. */
  Qt::ItemFlags flags(const QModelIndex & index) const override;
  /** QAbstractItemModel::match with every test inverted: the indexes whose data do NOT match
   *  `value` (same walk, hit limit, wrap and recursion; recursion does not fetch). */
  QModelIndexList match(const QModelIndex & start, int role, const QVariant & value, int hits = 1,
                        Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;
  /** The data-node format only. */
  QStringList mimeTypes() const override;
  /** Copy only. */
  Qt::DropActions supportedDropActions() const override;

  /** The object of the first server row that `url` points into: a scan, or else the "Resources"
   *  folder of the deepest project, subject or experiment the URL names (fetching what it walks
   *  through); null when there is none. The session's exceptions pass. */
  zorbXnatObject * GetXnatObjectFromUrl(const QString & url);

  /** Whether a fetch of this model is waiting for the server. */
  bool IsWaiting() const { return m_Waiting > 0; }

signals:
  /** Fetching the children of `index` failed (after the user was told); `failure` says so in one
   *  line, with the cause ("Listing of S01 failed! Internal Server Error (HTTP 500)"). */
  void Error(const QModelIndex & index, const QString & failure);
  /** Data nodes were dropped on the row `index`, whose object is `target`. */
  void ResourceDropped(const QList<orva::DataNode *> & nodes, zorbXnatObject * target, const QModelIndex & index);
  /** A fetch began (true) or ended (false) waiting for the server. */
  void WaitingChanged(bool waiting);

private:
  /** Shows the row as failed with `failure`, or no longer failed when it is empty. */
  void SetFetchFailure(const QPersistentModelIndex & row, const QString & failure);
  zorbXnatObject * InternalGetXnatObjectFromUrl(const QString & keyword, const QString & url, zorbXnatObject * parent);

  int m_Waiting = 0;
  bool m_ShowingFailure = false;
  QList<QPersistentModelIndex> m_FailedFetches;              // not fetched again by themselves
  QList<QPair<QPersistentModelIndex, QString>> m_FailedRows; // shown as failed, with why
};

#endif
