/*
 * Runs a view inside a real workbench and drives the data manager's tree as a user would.
 * RunWithView starts the workbench with a DataManagerAdvisor, shows the view and hands the
 * workbench and its window to the test's body. Inside that body a test can fill the storage with
 * AddNode and pick nodes with SelectInDataManager, which finds the tree by its object name and so
 * needs the data manager to be open.
 */
#include "orvaViewTesting.h"

#include "QorvaAbstractView.h"
#include "QorvaDataStorageTreeModel.h"
#include "QorvaExtWorkbenchWindowAdvisor.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"
#include "tarvicWorkbenchTesting.h"

#include <QSet>
#include <QTreeView>

#include <gtest/gtest.h>

namespace tarvic::testing
{
namespace
{

// A null workbench or a missing active window gives null, which DataManagerTree passes on, so a
// caller can test just the final result.
QWidget * WindowOf(sylv::IWorkbench * workbench)
{
  sylv::IWorkbenchWindow::Pointer window = workbench ? workbench->GetActiveWorkbenchWindow() : sylv::IWorkbenchWindow::Pointer();
  return window ? window->GetShell()->GetControl() : nullptr;
}

QTreeView * DataManagerTree(QWidget * window)
{
  return window ? window->findChild<QTreeView *>("QorvaDataManagerTree") : nullptr;
}

} // namespace

QStringList ViewPlugins(const QStringList & symbolicNames)
{
  const QString built = BuiltPluginFolder();
  QStringList plugins;
  for (const QString & name : QStringList{"org.sylvar.ui.qt", "org.orva.gui.qt.application", "org.orva.gui.qt.common",
                                          "org.orva.gui.qt.datamanager", "org.orva.gui.qt.ext", "org.orva.gui.qt.extapplication"} +
                                symbolicNames)
  {
    plugins << PluginLibrary(built, name);
  }
  return plugins;
}

sylv::WorkbenchWindowAdvisor * DataManagerAdvisor::CreateWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer)
{
  configurer->SetInitialSize(QPoint(1200, 900));
  return new QorvaExtWorkbenchWindowAdvisor(this, configurer);
}

QString DataManagerAdvisor::InitialPerspectiveId()
{
  return "org.orva.extapp.defaultperspective";
}

bool RunWithView(FrameworkRun &, const QString & viewId, const std::function<void(sylv::IWorkbench *, QWidget *)> & body)
{
  bool shown = false;
  DataManagerAdvisor advisor;
  RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    auto * view = dynamic_cast<QorvaAbstractView *>(page->ShowView(viewId).GetPointer());
    if (view == nullptr || view->GetRenderWindowPart() != nullptr || DataManagerTree(WindowOf(workbench)) == nullptr)
    {
      // ADD_FAILURE records the failure without leaving the lambda, hence the return; shown stays
      // false and body does not run.
      ADD_FAILURE() << "the view " << viewId.toStdString() << " is not shown beside the data manager alone";
      return;
    }
    // Set before body runs: the result tells whether the view came up, not whether the checks in
    // body passed.
    shown = true;
    body(workbench, WindowOf(workbench));
  });
  return shown;
}

void SelectInDataManager(QWidget * window, const QList<orva::DataNode::Pointer> & nodes)
{
  QTreeView * tree = DataManagerTree(window);
  // ASSERT_TRUE leaves only this function, so the caller goes on after the failure is recorded.
  ASSERT_TRUE(tree) << "no data manager";
  auto * model = qobject_cast<QorvaDataStorageTreeModel *>(tree->model());
  ASSERT_TRUE(model);
  // One change of the selection, its ranges in the order of the nodes.
  QItemSelection selection;
  // A set forgets the order, so asking for B, A while A, B is selected compares equal and leads to
  // the clearing below.
  QSet<QModelIndex> rows;
  for (const orva::DataNode::Pointer & node : nodes)
  {
    selection.select(model->GetIndex(node), model->GetIndex(node));
    rows << model->GetIndex(node);
  }
  const QModelIndexList current = tree->selectionModel()->selectedRows();
  if (!nodes.isEmpty() && QSet<QModelIndex>(current.begin(), current.end()) == rows)
  {
    // The same rows in another order change nothing in the model: start afresh, as a user does.
    tree->selectionModel()->clearSelection();
  }
  // ClearAndSelect drops rows that are not in nodes, and Rows widens each index to its whole row;
  // with no nodes the selection ends up empty.
  tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void SelectInDataManager(sylv::IWorkbench * workbench, const QList<orva::DataNode::Pointer> & nodes)
{
  SelectInDataManager(WindowOf(workbench), nodes);
}

orva::DataNode::Pointer AddNode(const char * name, orva::BaseData * data, orva::DataNode * parent,
                                orva::DataStorage * storage)
{
  orva::DataNode::Pointer node = orva::DataNode::New();
  if (name != nullptr)
  {
    node->SetName(name);
  }
  // Name and data are in place before Add, so the node enters the storage complete.
  node->SetData(data);
  (storage != nullptr ? storage : orva::WorkbenchUtil::GetActiveDataStorage().GetPointer())->Add(node, parent);
  return node;
}

} // namespace tarvic::testing
