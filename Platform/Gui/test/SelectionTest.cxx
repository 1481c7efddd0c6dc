// A view opened by id follows the data manager's selection.
#include "GuiTestSupport.h"

#include "QorvaAbstractView.h"

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

namespace
{

// Keeps the order of the list, so tests can check the order of a selection too. The nodes must not
// be null.
QStringList NamesOf(const QList<orva::DataNode::Pointer> & nodes)
{
  QStringList names;
  for (const orva::DataNode::Pointer & node : nodes)
  {
    names << QString::fromStdString(node->GetName());
  }
  return names;
}

/** Runs `body` in a workbench opening in the fixture's perspective, with its selection view closed. */
void RunWithoutSelectionView(const std::function<void(sylv::IWorkbench *, sylv::IWorkbenchPage::Pointer)> & body)
{
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&body](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = PageOf(workbench);
    // The perspective opens with this view, so it is closed first. Each test then opens it by id
    // and decides what is selected at that moment.
    page->HideView(page->FindView("org.tarvic.views.selection"));
    body(workbench, page);
  });
}

} // namespace

// The log keeps growing through the test, so each step is recognised by a message with a text of
// its own, expected exactly once.
TEST(AbstractView, AViewOpenedByIdReceivesEveryChangeOfTheDataManagersSelection)
{
  FrameworkRun run(GuiPlugins());
  RunWithoutSelectionView([&run](sylv::IWorkbench * workbench, sylv::IWorkbenchPage::Pointer page) {
    auto * view = dynamic_cast<QorvaAbstractView *>(page->ShowView("org.tarvic.views.selection").GetPointer());
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->GetDataStorage());
    EXPECT_EQ(view->GetDataStorage(), orva::WorkbenchUtil::GetActiveDataStorage());

    orva::DataNode::Pointer a = AddNode("a");
    orva::DataNode::Pointer b = AddNode("b");
    orva::DataNode::Pointer c = AddNode("c", a);
    EXPECT_EQ(run.Log().Count("fixture node added: c"), 1);

    QorvaDataStorageTreeModel * model = DataManagerModel(workbench);
    QItemSelectionModel * selection = DataManagerTree(workbench)->selectionModel();
    // ClearAndSelect replaces the selection with b, and Select in the next line adds c to it. The
    // view thus hears twice, first [b] and then [b,c].
    selection->select(model->GetIndex(b), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->select(model->GetIndex(c), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(run.Log().Count("fixture selection from org.orva.views.datamanager: [b]"), 1);
    EXPECT_EQ(run.Log().Count("fixture selection from org.orva.views.datamanager: [b,c]"), 1);
    EXPECT_EQ(NamesOf(view->GetDataManagerSelection()), (QStringList{"b", "c"}));

    // Clearing is announced as an empty selection, "[]", which differs from the null selection
    // heard below once the data manager is closed.
    selection->clearSelection();
    EXPECT_EQ(run.Log().Count("fixture selection from org.orva.views.datamanager: []"), 1);
    EXPECT_TRUE(view->GetDataManagerSelection().isEmpty());

    // The view's own selection, published by id, does not come back to it as the data manager's.
    selection->select(model->GetIndex(a), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Node a is selected when the data manager closes, so there is something to lose: the view
    // hears a null selection, and its getter returns an empty list rather than the old node.
    page->HideView(page->FindView(QorvaAbstractView::DATA_MANAGER_VIEW_ID));
    EXPECT_EQ(run.Log().Count("fixture null selection from org.orva.views.datamanager"), 1);
    EXPECT_TRUE(view->GetDataManagerSelection().isEmpty());
  });
}

// Both selections are made while the view is closed, so no change reaches it. It has to ask for
// the current selection when it opens.
TEST(AbstractView, AViewOpenedWhileNodesAreSelectedStartsFromThatSelection)
{
  FrameworkRun run(GuiPlugins());
  RunWithoutSelectionView([&run](sylv::IWorkbench * workbench, sylv::IWorkbenchPage::Pointer page) {
    orva::DataNode::Pointer a = AddNode("a");
    orva::DataNode::Pointer b = AddNode("b");
    QorvaDataStorageTreeModel * model = DataManagerModel(workbench);
    QItemSelectionModel * selection = DataManagerTree(workbench)->selectionModel();
    // b is selected before a although a was added first, so the expected [b,a] shows that the
    // order of selecting counts.
    selection->select(model->GetIndex(b), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->select(model->GetIndex(a), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    ASSERT_TRUE(page->ShowView("org.tarvic.views.selection"));
    // One message for two selections: the view hears only the state it finds on opening.
    EXPECT_EQ(run.Log().Count("fixture selection from org.orva.views.datamanager: [b,a]"), 1);

    // Opened with nothing selected, it hears nothing until the selection changes.
    page->HideView(page->FindView("org.tarvic.views.selection"));
    selection->clearSelection();
    // Counts by the common beginning of the messages, whatever the sender or the nodes. The view
    // is closed during the clearing, so the number has to stay the same after it is opened again.
    const int heard = run.Log().Count("fixture selection from");
    ASSERT_TRUE(page->ShowView("org.tarvic.views.selection"));
    EXPECT_EQ(run.Log().Count("fixture selection from"), heard);
  });
}
