/*
 * Drives the browser view in a running workbench the way a user would and reads back what it
 * shows. RunBrowser stores the connection, opens the view, looks up its widgets and hands the
 * filled Browser to the test's body, so the other methods need a Browser that came through there.
 * They share its tree: Path goes down by Row, Row expands and then reads the rows, and the clicks
 * and menus act on the indexes these return.
 */
#include "XnatTreeBrowserViewTesting.h"

#include "QorvaDataStorageTreeModel.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace xnatplugintest
{

namespace
{
/** Expands the row and shows its children at once, as a view does once it lays out. */
void Expand(QTreeView * tree, const QModelIndex & index)
{
  tree->expand(index);
  // Expanding alone may leave the loading to a later layout, and a caller that counts rows right
  // away would find none.
  if (tree->model()->canFetchMore(index))
  {
    tree->model()->fetchMore(index);
  }
}
} // namespace

void Browser::Expand(const QModelIndex & index) const
{
  // The qualified name is needed: inside the class, a plain Expand finds only this member.
  xnatplugintest::Expand(tree, index);
}

QModelIndex Browser::Row(const QModelIndex & parent, const QString & text) const
{
  // Rows counts only what the model has loaded, so the parent is expanded first.
  Expand(parent);
  const QStringList rows = Rows(parent);
  const int row = rows.indexOf(text);
  if (row < 0)
  {
    ADD_FAILURE() << "no row " << text.toStdString() << " in " << rows.join(", ").toStdString();
    return QModelIndex();
  }
  const QModelIndex index = Model()->index(row, 0, parent);
  Expand(index);
  return index;
}

QModelIndex Browser::Path(const QStringList & texts) const
{
  // Path({"P1", "S01"}) starts at the first top-level row, finds P1 below it and S01 below P1; an
  // empty list returns the top row itself.
  QModelIndex index = Model()->index(0, 0);
  Expand(index);
  for (const QString & text : texts)
  {
    index = Row(index, text);
  }
  return index;
}

QStringList Browser::Rows(const QModelIndex & parent) const
{
  QStringList rows;
  for (int row = 0; row < Model()->rowCount(parent); ++row)
  {
    rows << Model()->index(row, 0, parent).data().toString();
  }
  return rows;
}

void Browser::Click(const QModelIndex & index) const
{
  // The click goes to a viewport position, so the row has to be scrolled into view before its
  // rectangle is taken.
  tree->scrollTo(index);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
}

void Browser::DoubleClick(const QModelIndex & index) const
{
  tree->scrollTo(index);
  const QPoint center = tree->visualRect(index).center();
  // The view accepts a double click only on the row pressed last, hence the single click first.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, center);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, center);
}

QStringList Browser::ContextMenu(const QModelIndex & index) const
{
  tree->scrollTo(index);
  // An invalid index stands for the empty area: with a viewport 300 high the point is (5, 295),
  // near the lower left corner.
  emit tree->customContextMenuRequested(index.isValid() ? tree->visualRect(index).center()
                                                        : QPoint(5, tree->viewport()->height() - 5));
  auto * menu = tree->findChild<QMenu *>();
  // A menu from an earlier request may still be a hidden child of the tree, so finding one is not
  // enough.
  if (!menu || !menu->isVisible())
  {
    return {};
  }
  const QStringList texts = tarvic::testing::ActionTexts(menu->actions());
  menu->hide();
  return texts;
}

void Browser::TriggerContextMenuEntry(const QModelIndex & index, const QString & text) const
{
  tree->setCurrentIndex(index);
  ContextMenu(index);
  // ContextMenu has hidden the menu again, but its actions can still be triggered as long as it
  // remains a child of the tree.
  auto * menu = tree->findChild<QMenu *>();
  ASSERT_TRUE(menu);
  for (QAction * action : menu->actions())
  {
    if (action->text() == text)
    {
      action->trigger();
      return;
    }
  }
  ADD_FAILURE() << "no entry " << text.toStdString();
}

bool Browser::IsHidden(const QModelIndex & index) const
{
  // This is the row's own flag; a row below a collapsed or hidden parent does not count as hidden.
  return tree->isRowHidden(index.row(), index.parent());
}

void RunBrowser(const tarvic::testing::XnatTestScope & scope, const QString & password,
                const std::function<void(Browser &, tarvic::testing::FrameworkRun &)> & body)
{
  tarvic::testing::FrameworkRun run(XnatPlugins());
  StoreConnection(scope, password);
  tarvic::testing::DataManagerAdvisor advisor;
  tarvic::testing::RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    Browser browser;
    browser.view = dynamic_cast<QorvaXnatTreeBrowserView *>(page->ShowView(QorvaXnatTreeBrowserView::ViewId).GetPointer());
    // A failed assertion leaves only this lambda, so the body is skipped and the workbench run
    // still returns normally.
    ASSERT_TRUE(browser.view);
    browser.window = workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl();
    auto button = [&](const char * name) { return browser.window->findChild<QPushButton *>(name); };
    browser.connect = button("btnXnatConnect");
    browser.upload = button("btnXnatUpload");
    browser.download = button("btnXnatDownload");
    browser.createFolder = button("btnCreateXnatFolder");
    browser.searchField = browser.window->findChild<QLineEdit *>("searchField");
    browser.searchMode = browser.window->findChild<QComboBox *>("searchModeBox");
    browser.tree = browser.window->findChild<QTreeView *>("treeView");
    browser.status = browser.window->findChild<QLabel *>("statusLabel");
    ASSERT_TRUE(browser.connect && browser.upload && browser.download && browser.createFolder && browser.searchField &&
                browser.searchMode && browser.tree && browser.status);
    body(browser, run);
    // The workbench's end disposes of the session while the server is still there.
  });
}

QTreeView * DataManagerTree(QWidget * window)
{
  for (QTreeView * tree : window->findChildren<QTreeView *>())
  {
    // The model's type tells this tree from others in the window, such as the browser's own.
    if (qobject_cast<QorvaDataStorageTreeModel *>(tree->model()))
    {
      return tree;
    }
  }
  return nullptr;
}

} // namespace xnatplugintest
