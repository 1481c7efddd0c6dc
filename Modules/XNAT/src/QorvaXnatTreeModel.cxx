/*
 * Adapts the XNAT object tree to Qt views: icons, tool tips, drops, and children that are fetched
 * on demand. A failed fetch is kept twice: m_FailedFetches stops the row from being fetched again
 * until ForgetFailedFetch(), while m_FailedRows holds the message that data() shows as warning
 * icon and tool tip until a later fetch succeeds. While the message box of a failure is open,
 * m_ShowingFailure stops fetching for the whole model. Listeners learn of waits, failures and
 * drops through signals. GetXnatObjectFromUrl() goes the other way, from an address down the tree
 * to an object.
 */
#include "QorvaXnatTreeModel.h"

#include "QorvaHttpStatusCodeHandler.h"
#include "QorvaMimeTypes.h"
#include "QorvaXnatFailureCause.h"

#include "zorbRuntimeException.h"
#include "zorbXnatDataModel.h"
#include "zorbXnatExperiment.h"
#include "zorbXnatFile.h"
#include "zorbXnatProject.h"
#include "zorbXnatResource.h"
#include "zorbXnatResourceFolder.h"
#include "zorbXnatScan.h"
#include "zorbXnatScanFolder.h"
#include "zorbXnatSubject.h"

#include <QApplication>
#include <QIcon>
#include <QMimeData>
#include <QRegularExpression>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <functional>

namespace
{

/** The icon resource of an object's kind; empty for kinds without one. The first kind that
 *  matches wins, so subclasses come before their bases. */
QString IconOf(const zorbXnatObject * object)
{
  if (dynamic_cast<const zorbXnatDataModel *>(object))
  {
    return QStringLiteral(":/xnat-module/xnat-server.png");
  }
  if (dynamic_cast<const zorbXnatProject *>(object))
  {
    return QStringLiteral(":/xnat-module/xnat-project.png");
  }
  if (dynamic_cast<const zorbXnatSubject *>(object))
  {
    return QStringLiteral(":/xnat-module/xnat-subject.png");
  }
  if (dynamic_cast<const zorbXnatExperiment *>(object))
  {
    return QStringLiteral(":/xnat-module/xnat-experiment.png");
  }
  if (dynamic_cast<const zorbXnatResourceFolder *>(object) || dynamic_cast<const zorbXnatScanFolder *>(object))
  {
    return QStringLiteral(":/xnat-module/xnat-folder.png");
  }
  if (dynamic_cast<const zorbXnatResource *>(object))
  {
    return QStringLiteral(":/xnat-module/xnat-resource.png");
  }
  if (dynamic_cast<const zorbXnatScan *>(object))
  {
    return QStringLiteral(":/xnat-module/xnat-scan.png");
  }
  if (dynamic_cast<const zorbXnatFile *>(object))
  {
    return QStringLiteral(":/xnat-module/xnat-file.png");
  }
  // A null object ends here too, as dynamic_cast turns null into null.
  return QString();
}

// Projects, scans and files are not among the drop targets; a null object is refused as well.
bool AcceptsDrops(const zorbXnatObject * object)
{
  return dynamic_cast<const zorbXnatSubject *>(object) || dynamic_cast<const zorbXnatExperiment *>(object) ||
         dynamic_cast<const zorbXnatResource *>(object) || dynamic_cast<const zorbXnatResourceFolder *>(object);
}

/** Whether the data of an index match `value` as QAbstractItemModel::match tests them. */
bool Matches(const QVariant & data, const QVariant & value, const QString & text, uint matchType, Qt::CaseSensitivity cs)
{
  // Compares the variants themselves, so neither text conversion nor case sensitivity plays a
  // part.
  if (matchType == Qt::MatchExactly)
  {
    return data == value;
  }
  const QString itemText = data.toString();
  switch (matchType)
  {
    case 4: // the regular-expression type of older code (Qt::MatchRegExp)
    case Qt::MatchRegularExpression:
      // Anchoring makes the pattern cover the whole text: "sub" does not match "subject", "sub.*"
      // does.
      return QRegularExpression(QRegularExpression::anchoredPattern(text), cs == Qt::CaseSensitive
                                                                             ? QRegularExpression::NoPatternOption
                                                                             : QRegularExpression::CaseInsensitiveOption)
        .match(itemText)
        .hasMatch();
    case Qt::MatchWildcard:
      return QRegularExpression(QRegularExpression::wildcardToRegularExpression(text),
                                cs == Qt::CaseSensitive ? QRegularExpression::NoPatternOption
                                                        : QRegularExpression::CaseInsensitiveOption)
        .match(itemText)
        .hasMatch();
    case Qt::MatchStartsWith:
      return itemText.startsWith(text, cs);
    case Qt::MatchEndsWith:
      return itemText.endsWith(text, cs);
    case Qt::MatchFixedString:
      return itemText.compare(text, cs) == 0;
    // Types not listed above are treated as "contains".
    case Qt::MatchContains:
    default:
      return itemText.contains(text, cs);
  }
}

/** Counts a fetch's wait for as long as it lives. */
class WaitScope
{
public:
  // Fetches can overlap, so only the outermost one tells: the count going from 0 to 1 reports
  // true, from 1 to 2 nothing.
  WaitScope(int & waiting, const std::function<void(bool)> & tell)
    : m_Waiting(waiting)
    , m_Tell(tell)
  {
    if (m_Waiting++ == 0)
    {
      m_Tell(true);
    }
  }
  // Runs on exceptions too, so a fetch that throws does not leave the count raised. The last one
  // out reports false.
  ~WaitScope()
  {
    if (--m_Waiting == 0)
    {
      m_Tell(false);
    }
  }
  // A copy would count down a wait that it never counted up.
  WaitScope(const WaitScope &) = delete;
  WaitScope & operator=(const WaitScope &) = delete;

private:
  int & m_Waiting;
  std::function<void(bool)> m_Tell;
};

} // namespace

QorvaXnatTreeModel::QorvaXnatTreeModel() = default;

QorvaXnatTreeModel::~QorvaXnatTreeModel() = default;

QVariant QorvaXnatTreeModel::data(const QModelIndex & index, int role) const
{
  if (!index.isValid())
  {
    return QVariant();
  }
  // A row with a failed fetch shows the warning in place of its usual icon and tool tip. The test
  // for an empty list spares the search in the normal case.
  if ((role == Qt::DecorationRole || role == Qt::ToolTipRole) && !m_FailedRows.isEmpty())
  {
    const QString failure = FetchFailure(index);
    if (!failure.isEmpty())
    {
      return role == Qt::ToolTipRole ? QVariant(failure + QStringLiteral("\nOpen the row again to try again."))
                                     : QVariant(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
    }
  }
  if (role == Qt::DecorationRole)
  {
    const QString icon = IconOf(xnatObject(index));
    // Kinds without an icon get a null QIcon; the base model is not asked for decorations.
    return icon.isEmpty() ? QIcon() : QIcon(icon);
  }
  const QVariant value = zorbXnatTreeModel::data(index, role);
  if (role == Qt::ToolTipRole && Qt::mightBeRichText(value.toString()))
  {
    // Tool tips take text that looks like markup as markup: a server's text stays text.
    return QString(QStringLiteral("<p style='white-space:pre'>") + value.toString().toHtmlEscaped() +
                   QStringLiteral("</p>"));
  }
  return value;
}

// Changes nothing in the model itself: it unpacks the dropped nodes and passes them on by
// ResourceDropped, with the object and index they were dropped on. True therefore means that the
// drop was taken, not that anything was stored. An ignored action counts as handled without a
// signal.
bool QorvaXnatTreeModel::dropMimeData(const QMimeData * data, Qt::DropAction action, int, int, const QModelIndex & parent)
{
  if (action == Qt::IgnoreAction)
  {
    return true;
  }
  if (!data || !data->hasFormat(QorvaMimeTypes::DataNodePtrs))
  {
    return false;
  }
  const QList<orva::DataNode *> nodes = QorvaMimeTypes::ToDataNodePtrList(data);
  emit ResourceDropped(nodes, xnatObject(parent), parent);
  return true;
}

bool QorvaXnatTreeModel::canFetchMore(const QModelIndex & parent) const
{
  // Views ask this by themselves during layout. Without the first two tests a failing row would be
  // fetched again at once, and one failure would bring up message after message.
  if (m_ShowingFailure || m_FailedFetches.contains(QPersistentModelIndex(parent)) ||
      dynamic_cast<const zorbXnatFile *>(xnatObject(parent)))
  {
    return false;
  }
  return zorbXnatTreeModel::canFetchMore(parent);
}

// Files are leaves, so a view offers no way to expand them.
bool QorvaXnatTreeModel::hasChildren(const QModelIndex & parent) const
{
  return !dynamic_cast<const zorbXnatFile *>(xnatObject(parent)) && zorbXnatTreeModel::hasChildren(parent);
}

// Lifts the block of canFetchMore() only. The warning in m_FailedRows stays visible until the next
// fetch of the row succeeds.
void QorvaXnatTreeModel::ForgetFailedFetch(const QModelIndex & index)
{
  m_FailedFetches.removeAll(QPersistentModelIndex(index));
}

// The message of the row's last failed fetch, or an empty text if there is none.
QString QorvaXnatTreeModel::FetchFailure(const QModelIndex & index) const
{
  for (const auto & failed : m_FailedRows)
  {
    if (failed.first == index)
    {
      return failed.second;
    }
  }
  return QString();
}

void QorvaXnatTreeModel::fetchMore(const QModelIndex & index)
{
  // Asked again because a caller may come here without asking first; this also stops fetches while
  // a failure is being shown.
  if (!canFetchMore(index))
  {
    return;
  }
  // The index may lose its row while the fetch waits: keep it as a persistent one for the signal.
  const QPersistentModelIndex row(index);
  // Read before the fetch, as the row may be gone afterwards.
  const QString listing = QStringLiteral("Listing of ") + index.data().toString() + QStringLiteral(" failed!");
  QString failure;
  {
    // The inner block ends this wait before Error is emitted below.
    WaitScope wait(m_Waiting, [this](bool waiting) { emit WaitingChanged(waiting); });
    try
    {
      zorbXnatTreeModel::fetchMore(index);
    }
    catch (const zorbRuntimeException & exception)
    {
      // One failure, one message: the row is not fetched again by itself, and while the box is
      // open the view's layouts fetch nothing.
      failure = QorvaXnatFailureCause::After(listing, exception);
      // Persistent indexes whose rows are gone have become invalid and equal a default one, so
      // this clears them all out before the new row is added.
      m_FailedFetches.removeAll(QPersistentModelIndex());
      m_FailedFetches << row;
      // The row is blocked and marked before the message box opens: its event loop lets the view
      // repaint and ask for children.
      SetFetchFailure(row, failure);
      m_ShowingFailure = true;
      QorvaHttpStatusCodeHandler::HandleErrorMessage(exception, listing);
      m_ShowingFailure = false;
    }
  }
  // The listing text is never empty, so an empty failure reliably means that the fetch succeeded.
  if (!failure.isEmpty())
  {
    emit Error(row, failure);
  }
  else
  {
    // Takes away the warning of an earlier attempt.
    SetFetchFailure(row, QString());
  }
}

void QorvaXnatTreeModel::SetFetchFailure(const QPersistentModelIndex & row, const QString & failure)
{
  // Rows that went are forgotten on the way.
  const bool shown = !FetchFailure(row).isEmpty();
  // The row's old entry goes as well, so a row has at most one message and a new one replaces it.
  m_FailedRows.erase(std::remove_if(m_FailedRows.begin(), m_FailedRows.end(),
                                    [&row](const QPair<QPersistentModelIndex, QString> & failed) {
                                      return !failed.first.isValid() || failed.first == row;
                                    }),
                     m_FailedRows.end());
  if (!failure.isEmpty() && row.isValid())
  {
    m_FailedRows.append({ row, failure });
  }
  // Views need a repaint only if the row had a warning before or has one now; a normal successful
  // fetch emits nothing here.
  if (row.isValid() && (shown || !failure.isEmpty()))
  {
    emit dataChanged(row, row, { Qt::DecorationRole, Qt::ToolTipRole });
  }
}

Qt::ItemFlags QorvaXnatTreeModel::flags(const QModelIndex & index) const
{
  // Starts from Qt's basic flags, not from those of zorbXnatTreeModel; dropping depends on the
  // object's kind and dragging is taken out for every row.
  Qt::ItemFlags flags = QAbstractItemModel::flags(index);
  if (index.isValid() && AcceptsDrops(xnatObject(index)))
  {
    flags |= Qt::ItemIsDropEnabled;
  }
  return flags & ~Qt::ItemIsDragEnabled;
}

QModelIndexList QorvaXnatTreeModel::match(const QModelIndex & start, int role, const QVariant & value, int hits,
                                          Qt::MatchFlags flags) const
{
  QModelIndexList result;
  // The low four bits hold the match type; case, wrap and recursion are flags above them.
  const uint matchType = uint(flags) & 0x0F;
  const Qt::CaseSensitivity cs = flags.testFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const bool recurse = flags.testFlag(Qt::MatchRecursive);
  const bool wrap = flags.testFlag(Qt::MatchWrap);
  const bool allHits = hits == -1;
  const QString text = matchType == Qt::MatchExactly ? QString() : value.toString();
  const QModelIndex parent = start.parent();
  const int from = start.row();
  int to = rowCount(parent);

  // With wrapping there are two passes. For 10 rows and a start at row 4, the first covers rows 4
  // to 9; then "to" becomes 4 and the second covers rows 0 to 3, so no row is visited twice. A
  // limit of -1 means no limit.
  for (int pass = 0; pass < (wrap ? 2 : 1) && (allHits || result.size() < hits); ++pass)
  {
    for (int row = pass == 0 ? from : 0; row < to && (allHits || result.size() < hits); ++row)
    {
      const QModelIndex index = this->index(row, start.column(), parent);
      if (!index.isValid())
      {
        continue;
      }
      if (!Matches(data(index, role), value, text, matchType, cs))
      {
        result << index;
      }
      // hasChildren() can be true for a row that is not fetched yet, so rowCount() is tested too:
      // the search goes only into rows already there and triggers no fetch.
      if (recurse && hasChildren(index) && rowCount(index) > 0)
      {
        const QVariant passed = matchType == Qt::MatchExactly ? value : QVariant(text);
        // The recursion gets what is left of the limit. It starts at row 0 and so covers all
        // children in one pass, which makes wrapping needless there.
        result += match(this->index(0, index.column(), index), role, passed, allHits ? -1 : hits - result.size(),
                        flags & ~Qt::MatchWrap);
      }
    }
    to = from;
  }
  return result;
}

QStringList QorvaXnatTreeModel::mimeTypes() const
{
  // The one format dropMimeData() takes, so views refuse other drags early.
  return { QorvaMimeTypes::DataNodePtrs };
}

Qt::DropActions QorvaXnatTreeModel::supportedDropActions() const
{
  return Qt::CopyAction;
}

// Goes down from the server through project, subject and experiment as far as the address leads. A
// scan named in the address is returned directly; otherwise the result is the "Resources" child of
// the deepest object found, or null if it has none. For an address that ends at a subject, that is
// the subject's "Resources". Nothing is caught here, so an exception from a fetch reaches the
// caller.
zorbXnatObject * QorvaXnatTreeModel::GetXnatObjectFromUrl(const QString & url)
{
  zorbXnatObject * dataModel = xnatObject(index(0, 0));
  if (!dataModel)
  {
    return nullptr;
  }
  zorbXnatObject * deepest = dataModel;
  zorbXnatObject * project = InternalGetXnatObjectFromUrl(QStringLiteral("projects/"), url, dataModel);
  if (project)
  {
    deepest = project;
    if (zorbXnatObject * subject = InternalGetXnatObjectFromUrl(QStringLiteral("subjects/"), url, project))
    {
      deepest = subject;
      if (zorbXnatObject * experiment = InternalGetXnatObjectFromUrl(QStringLiteral("experiments/"), url, subject))
      {
        deepest = experiment;
        if (zorbXnatObject * folder = InternalGetXnatObjectFromUrl(QStringLiteral("scans/"), url, experiment))
        {
          // The scans hang one level lower, under the experiment's folder, whose children have to
          // be fetched before they are read.
          folder->fetch(false);
          for (zorbXnatObject * scan : folder->children())
          {
            if (url.contains(scan->resourceUri()))
            {
              return scan;
            }
          }
        }
      }
    }
  }
  // The deepest object was found in its parent's list, so its own children may not be loaded yet.
  deepest->fetch(false);
  for (zorbXnatObject * child : deepest->children())
  {
    if (child->name() == QLatin1String("Resources"))
    {
      return child;
    }
  }
  return nullptr;
}

// One step down the tree: the first child of the parent whose resource URI occurs in the address,
// or null.
zorbXnatObject * QorvaXnatTreeModel::InternalGetXnatObjectFromUrl(const QString & keyword, const QString & url,
                                                                  zorbXnatObject * parent)
{
  // An address without the keyword does not reach this level, so the fetch is spared.
  if (url.lastIndexOf(keyword) < 0)
  {
    return nullptr;
  }
  parent->fetch(false);
  for (zorbXnatObject * child : parent->children())
  {
    if (url.contains(child->resourceUri()))
    {
      return child;
    }
  }
  return nullptr;
}
