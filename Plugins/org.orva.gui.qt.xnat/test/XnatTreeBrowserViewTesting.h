#ifndef XnatTreeBrowserViewTesting_h
#define XnatTreeBrowserViewTesting_h

// The tree browser in a running workbench, connected to a scope of the stand-in server, with its
// widgets by name and the steps a user takes in it.

#include "QorvaXnatTreeBrowserView.h"
#include "XnatPluginTesting.h"

#include "tarvicWorkbenchTesting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <functional>

namespace xnatplugintest
{

/** The open view and its widgets. */
struct Browser
{
  QorvaXnatTreeBrowserView * view = nullptr;
  QWidget * window = nullptr;
  QPushButton * connect = nullptr;
  QPushButton * upload = nullptr;
  QPushButton * download = nullptr;
  QPushButton * createFolder = nullptr;
  QLineEdit * searchField = nullptr;
  QComboBox * searchMode = nullptr;
  QTreeView * tree = nullptr;
  QLabel * status = nullptr;

  QAbstractItemModel * Model() const { return tree->model(); }
  /** The line under the tree; empty while it is hidden. */
  QString StatusLine() const { return status->isVisible() ? status->text() : QString(); }
  /** The row below `parent` that shows `text`, expanded (an invalid index and a failure when
   *  there is none). */
  QModelIndex Row(const QModelIndex & parent, const QString & text) const;
  /** Expands the row and shows its children at once (as the view does once it lays out). */
  void Expand(const QModelIndex & index) const;
  /** The rows from the server row down through the texts, each expanded. */
  QModelIndex Path(const QStringList & texts) const;
  /** The display texts of the rows below `parent`. */
  QStringList Rows(const QModelIndex & parent) const;
  /** Clicks the row as a user does (it becomes current). */
  void Click(const QModelIndex & index) const;
  /** Double-clicks the row as a user does. */
  void DoubleClick(const QModelIndex & index) const;
  /** Asks for the context menu of the row; the entries' texts ("---" for separators), or empty
   *  when no menu came up. The menu is closed again. */
  QStringList ContextMenu(const QModelIndex & index) const;
  /** Triggers the context-menu entry of that text on the row (it becomes current first). */
  void TriggerContextMenuEntry(const QModelIndex & index, const QString & text) const;
  /** Whether the row is hidden in the tree. */
  bool IsHidden(const QModelIndex & index) const;
};

/** Runs a workbench with the XNAT plug-in and the view open, its connection stored for the
 *  scope (with `password`), and `body` in its event loop. */
void RunBrowser(const tarvic::testing::XnatTestScope & scope, const QString & password,
                const std::function<void(Browser &, tarvic::testing::FrameworkRun &)> & body);

/** The data manager's tree in a workbench window; null when the window shows none. */
QTreeView * DataManagerTree(QWidget * window);

} // namespace xnatplugintest

#endif
