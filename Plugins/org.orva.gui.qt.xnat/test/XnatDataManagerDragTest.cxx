// Data nodes dragged with the mouse from the data manager onto a resource of the XNAT tree, in a
// running workbench against the stand-in server. On the X11 platform (Xvfb) the drag is the real
// one from press to release; on the offscreen platform, which carries no drags between windows,
// the drag that the data manager started is taken as it ends and dropped on the tree's viewport
// with the events a drop brings. With TARVIC_SCREENSHOT_DIR set it saves the drop.
#include "XnatTransferArchive.h"
#include "XnatTreeBrowserViewTesting.h"

#include "QorvaDataStorageTreeModel.h"
#include "QorvaMimeTypes.h"
#include "orvaDialogRecorder.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaScreenshotTesting.h"
#include "orvaWorkbenchUtil.h"
#include "tarvicWatchdog.h"

#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using tarvic::testing::DialogRecorder;
using tarvic::testing::FrameworkRun;
using tarvic::testing::XnatTestScope;
using xnatplugintest::Browser;

namespace
{

using xnatplugintest::DataManagerTree;
using xnatplugintest::Requests;

const QString R1 = QStringLiteral("/data/archive/projects/P1/subjects/S1/experiments/E1/resources/R1");

orva::DataNode::Pointer AddImage(const QTemporaryDir & folder, const char * name, char value)
{
  const QString path = folder.filePath(QStringLiteral("%1.nrrd").arg(name));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(xnatplugintest::Nrrd(value));
  file.close();
  orva::DataNode::Pointer node = orva::DataNode::New();
  node->SetData(orva::IOUtil::LoadImage(path.toStdString()));
  node->SetName(name);
  orva::WorkbenchUtil::GetActiveDataStorage()->Add(node);
  return node;
}

/** Where the row's centre lies in the coordinates of the window that holds the view. */
QPoint InWindow(QAbstractItemView * view, const QModelIndex & index)
{
  view->scrollTo(index);
  return view->viewport()->mapTo(view->window(), view->visualRect(index).center());
}

/** Keeps what a drag that a view starts carries when it ends (the offscreen platform ends it at
 *  once): its data (a copy) and the actions it offers. */
class DragTaker : public QObject
{
public:
  explicit DragTaker(QObject * source) { source->installEventFilter(this); }

  std::unique_ptr<QMimeData> data;
  Qt::DropActions actions;
  Qt::DropAction defaultAction = Qt::IgnoreAction;

protected:
  bool eventFilter(QObject * object, QEvent * event) override
  {
    if (event->type() == QEvent::ChildAdded)
    {
      // A drag announces itself while it is being made, a QObject still: it is told by its end.
      static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
    }
    else if (event->type() == QEvent::DeferredDelete)
    {
      if (auto * drag = qobject_cast<QDrag *>(object); drag && drag->mimeData())
      {
        data = std::make_unique<QMimeData>();
        for (const QString & format : drag->mimeData()->formats())
        {
          data->setData(format, drag->mimeData()->data(format));
        }
        actions = drag->supportedActions();
        defaultAction = drag->defaultAction();
      }
    }
    return false;
  }
};

/** Drops the data on the viewport at `at` as a drag arriving there does: enter, move, drop. */
Qt::DropAction DropOn(QWidget * viewport, const QPoint & at, const QMimeData * data, Qt::DropActions actions)
{
  QDragEnterEvent enter(at, actions, data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(at, actions, data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  if (!move.isAccepted())
  {
    return Qt::IgnoreAction;
  }
  QDropEvent drop(at, actions, data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

TEST(XnatDataManagerDrag, NodesDraggedOntoAResourceAreUploadedIntoIt)
{
  tarvic::testing::Watchdog watchdog;
  QTemporaryDir archive;
  QTemporaryDir local;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(archive));
  xnatplugintest::RunBrowser(scope, XnatTestScope::Password(), [&](Browser & browser, FrameworkRun &) {
    browser.connect->click();
    const QModelIndex r1 = browser.Path({ "P1", "S1", "E1", "Resources", "R1" });
    const orva::DataNode::Pointer left = AddImage(local, "kidney left", 3);
    const orva::DataNode::Pointer right = AddImage(local, "kidney right", 4);
    QTreeView * dataManager = DataManagerTree(browser.window);
    ASSERT_TRUE(dataManager);
    auto * model = qobject_cast<QorvaDataStorageTreeModel *>(dataManager->model());
    browser.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.window));
    tarvic::testing::SelectInDataManager(browser.window, { left, right });
    const auto nodesInStorage = orva::WorkbenchUtil::GetActiveDataStorage()->GetAll()->Size();

    DialogRecorder dialogs; // the completion boxes
    scope.ClearRequestLog();
    QWindow * window = browser.window->windowHandle();
    const QPoint pressed = InWindow(dataManager, model->GetIndex(left));
    const QPoint target = InWindow(browser.tree, r1);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, pressed);
    QTest::mouseMove(window, pressed + QPoint(1, 1)); // the view now waits to see whether a drag starts
    const QPoint away = pressed + QPoint(QApplication::startDragDistance() + 5, 4);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
    {
      // The drag runs its own loop from the move that starts it; the pointer goes on from inside.
      bool dropped = false;
      QTimer::singleShot(0, [&] {
        for (int step = 1; step <= 8; ++step)
        {
          QTest::mouseMove(window, away + (target - away) * step / 8, 20);
        }
        const QString folder = qEnvironmentVariable("TARVIC_SCREENSHOT_DIR");
        if (!folder.isEmpty())
        {
          QTest::qWait(200);
          browser.window->screen()->grabWindow(0).save(folder + "/xnat-drag-onto-resource.png");
        }
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, target);
        dropped = true;
      });
      QTest::mouseMove(window, away); // returns when the drag has ended
      EXPECT_TRUE(dropped);
    }
    else
    {
      DragTaker taker(dataManager);
      QTest::mouseMove(window, away);
      QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, away);
      ASSERT_TRUE(taker.data) << "pressing a node and moving the mouse started no drag";
      EXPECT_EQ(taker.actions, Qt::DropActions(Qt::CopyAction));
      EXPECT_EQ(taker.defaultAction, Qt::CopyAction);
      EXPECT_EQ(QorvaMimeTypes::ToDataNodePtrList(taker.data.get()), (QList<orva::DataNode *>{ left, right }));
      EXPECT_EQ(DropOn(browser.tree->viewport(), browser.tree->visualRect(r1).center(), taker.data.get(), taker.actions),
                Qt::CopyAction);
    }

    QTRY_COMPARE_WITH_TIMEOUT(Requests(scope, "PUT"),
                              (QStringList{ "PUT " + R1 + "/files/kidney left.nrrd",
                                            "PUT " + R1 + "/files/kidney right.nrrd" }),
                              20000);
    EXPECT_TRUE(browser.Rows(browser.Path({ "P1", "S1", "E1", "Resources", "R1" })).contains("kidney right.nrrd"));
    // A copy: the data manager still holds both nodes, selected, under their names.
    EXPECT_EQ(orva::WorkbenchUtil::GetActiveDataStorage()->GetAll()->Size(), nodesInStorage);
    EXPECT_EQ(left->GetName(), "kidney left");
    EXPECT_FALSE(dataManager->indexWidget(model->GetIndex(left))) << "a rename started";
    tarvic::testing::SaveScreenshot(browser.window, "xnat-dropped-on-resource");
  });
}

TEST(XnatDataManagerDrag, ADropOnTheDataManagerItselfChangesNothingAndRenamingIsByDoubleClickOrF2)
{
  QTemporaryDir local;
  XnatTestScope scope(xnatplugintest::WriteTransferArchive(local));
  xnatplugintest::RunBrowser(scope, XnatTestScope::Password(), [&](Browser & browser, FrameworkRun &) {
    const orva::DataNode::Pointer first = AddImage(local, "first", 1);
    const orva::DataNode::Pointer second = AddImage(local, "second", 2);
    QTreeView * dataManager = DataManagerTree(browser.window);
    ASSERT_TRUE(dataManager);
    auto * model = qobject_cast<QorvaDataStorageTreeModel *>(dataManager->model());
    const auto rows = [model] {
      QStringList names;
      for (int row = 0; row < model->rowCount(); ++row)
      {
        names << model->index(row, 0).data().toString();
      }
      return names;
    };
    const QStringList before = rows();

    std::unique_ptr<QMimeData> data(model->mimeData({ model->GetIndex(second) }));
    ASSERT_TRUE(data);
    EXPECT_EQ(DropOn(dataManager->viewport(), dataManager->visualRect(model->GetIndex(first)).center(), data.get(),
                     Qt::CopyAction | Qt::MoveAction),
              Qt::IgnoreAction);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(orva::WorkbenchUtil::GetActiveDataStorage()->GetAll()->Size(), 2u);

    // A click on a selected node starts no rename (the view has no trigger that would start one
    // a double-click interval later); a double click or F2 does.
    const QModelIndex index = model->GetIndex(first);
    tarvic::testing::SelectInDataManager(browser.window, { first });
    QTest::mouseClick(dataManager->viewport(), Qt::LeftButton, Qt::NoModifier, dataManager->visualRect(index).center());
    EXPECT_FALSE(dataManager->editTriggers().testFlag(QAbstractItemView::SelectedClicked));
    EXPECT_FALSE(dataManager->indexWidget(index));
    QTest::keyClick(dataManager, Qt::Key_F2);
    ASSERT_TRUE(dataManager->indexWidget(index));
    QTest::keyClick(dataManager->indexWidget(index), Qt::Key_Escape);
    EXPECT_FALSE(dataManager->indexWidget(index));
    QTest::mouseDClick(dataManager->viewport(), Qt::LeftButton, Qt::NoModifier, dataManager->visualRect(index).center());
    EXPECT_TRUE(dataManager->indexWidget(index));
  });
}

} // namespace
