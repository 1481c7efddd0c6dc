// The object browser's model over the tracing registry: what it shows of the live objects, and how
// it follows objects and smart pointers that come and go (on the GUI thread and on others),
// tracing marks, breakpoints and a reset.
#include "ObjectBrowserTesting.h"

#include "sylvDebugBreakpointManager.h"
#include "sylvDebugUtil.h"
#include "sylvObjectItem.h"
#include "sylvQtObjectTableModel.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace objectbrowser::testing;

namespace
{

OBJECT_BROWSER_PROBE(ModelProbeShown)
OBJECT_BROWSER_PROBE(ModelProbeLive)
OBJECT_BROWSER_PROBE(ModelProbeBrief)
OBJECT_BROWSER_PROBE(ModelProbeWorker)
OBJECT_BROWSER_PROBE(ModelProbeUnheld)
OBJECT_BROWSER_PROBE(ModelProbeRaced)
OBJECT_BROWSER_PROBE(ModelProbeTraced)
OBJECT_BROWSER_PROBE(ModelProbeBreak)
OBJECT_BROWSER_PROBE(ModelProbeAfterReset)

QString References(int count)
{
  return QStringLiteral(" (References: %1)").arg(count);
}

QString Pointer(unsigned int id)
{
  return QStringLiteral("SmartPointer (id: %1)").arg(id);
}

int InstanceRows(const QAbstractItemModel & model)
{
  int instances = 0;
  for (int row = 0; row < model.rowCount(); ++row)
  {
    instances += model.rowCount(model.index(row, 0));
  }
  return instances;
}

} // namespace

TEST(ObjectBrowserModel, ShowsTheLiveObjectsByClassWithCountsAndPointers)
{
  ModelProbeShown::Pointer one = ModelProbeShown::New();
  ModelProbeShown::Pointer two = ModelProbeShown::New();
  ModelProbeShown::Pointer twoAgain = two;
  ModelProbeShown::Pointer three = ModelProbeShown::New();
  sylv::Object::Pointer threeAgain = three;
  sylv::Object::ConstPointer threeOnceMore = three;

  sylv::QtObjectTableModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  const QModelIndex probes = ClassRow(model, "ModelProbeShown");
  ASSERT_TRUE(probes.isValid());
  EXPECT_EQ(probes.data().toString(), "ModelProbeShown (3)");
  EXPECT_EQ(ChildTexts(model, probes), QStringList({ References(1), References(2), References(3) }));
  EXPECT_EQ(ChildTexts(model, model.index(1, 0, probes)), QStringList({ Pointer(two.GetId()), Pointer(twoAgain.GetId()) }));
  EXPECT_EQ(ChildTexts(model, model.index(2, 0, probes)),
            QStringList({ Pointer(three.GetId()), Pointer(threeAgain.GetId()), Pointer(threeOnceMore.GetId()) }));

  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Instances (%1)").arg(InstanceRows(model)));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Trace");
  EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

  // Each row's item, its parent and the trace column.
  const QModelIndex instance = model.index(0, 0, probes);
  const QModelIndex pointer = model.index(0, 0, instance);
  const auto * item = sylv::QtObjectTableModel::ItemOf(instance);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->type, sylv::ObjectItem::INSTANCE);
  EXPECT_EQ(item->object, one.GetPointer());
  EXPECT_EQ(sylv::QtObjectTableModel::ItemOf(pointer)->type, sylv::ObjectItem::SMARTPOINTER);
  EXPECT_EQ(model.parent(pointer), instance);
  EXPECT_EQ(model.parent(instance), probes);
  EXPECT_FALSE(model.parent(probes).isValid());
  EXPECT_FALSE(model.index(3, 0, probes).isValid());
  EXPECT_EQ(model.rowCount(pointer), 0);
  EXPECT_TRUE(model.flags(probes.siblingAtColumn(1)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model.flags(instance.siblingAtColumn(1)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(pointer.siblingAtColumn(1)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(instance) & Qt::ItemIsUserCheckable);
  EXPECT_EQ(instance.siblingAtColumn(1).data(Qt::CheckStateRole), Qt::Unchecked);
  EXPECT_FALSE(pointer.siblingAtColumn(1).data(Qt::CheckStateRole).isValid());
  EXPECT_FALSE(pointer.data(Qt::DecorationRole).isValid());
  EXPECT_FALSE(instance.siblingAtColumn(1).data().isValid());
}

TEST(ObjectBrowserModel, FollowsObjectsAndPointersAsTheyComeAndGo)
{
  sylv::QtObjectTableModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

  // A new object waits for the model's timer (every 500 ms), then gets a class row of its own.
  ModelProbeLive::Pointer first = ModelProbeLive::New();
  QCoreApplication::sendPostedEvents(&model, QEvent::MetaCall);
  EXPECT_FALSE(ClassRow(model, "ModelProbeLive").isValid());
  auto * timer = model.findChild<QTimer *>();
  ASSERT_TRUE(timer);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 500);
  ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
  ASSERT_TRUE(ClassRow(model, "ModelProbeLive").isValid());
  QModelIndex probes = ClassRow(model, "ModelProbeLive");
  EXPECT_EQ(ChildTexts(model, probes), QStringList({ References(1) }));
  EXPECT_EQ(ChildTexts(model, model.index(0, 0, probes)), QStringList({ Pointer(first.GetId()) }));

  // Copies of its pointer show at once, and so does the count.
  {
    ModelProbeLive::Pointer copy = first;
    const QModelIndex instance = model.index(0, 0, probes);
    EXPECT_EQ(instance.data().toString(), References(2));
    EXPECT_EQ(ChildTexts(model, instance), QStringList({ Pointer(first.GetId()), Pointer(copy.GetId()) }));
  }
  EXPECT_EQ(model.index(0, 0, probes).data().toString(), References(1));
  EXPECT_EQ(model.rowCount(model.index(0, 0, probes)), 1);

  // A second instance joins the class row.
  ModelProbeLive::Pointer second = ModelProbeLive::New();
  ShowNews(model);
  probes = ClassRow(model, "ModelProbeLive");
  EXPECT_EQ(probes.data().toString(), "ModelProbeLive (2)");
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Instances (%1)").arg(InstanceRows(model)));

  // Dropping instances removes their rows at once, the last one its class row too.
  first = nullptr;
  EXPECT_EQ(ClassRow(model, "ModelProbeLive").data().toString(), "ModelProbeLive (1)");
  second = nullptr;
  EXPECT_FALSE(ClassRow(model, "ModelProbeLive").isValid());

  // An object made and dropped between two updates is never shown.
  ModelProbeBrief::New();
  ShowNews(model);
  EXPECT_FALSE(ClassRow(model, "ModelProbeBrief").isValid());
}

TEST(ObjectBrowserModel, ObjectsOfOtherThreadsReachItOnItsThreadInOrder)
{
  sylv::QtObjectTableModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  ModelProbeWorker::Pointer kept;
  std::thread([&kept] {
    kept = ModelProbeWorker::New();
    ModelProbeWorker::Pointer copy = kept;
  }).join();
  EXPECT_FALSE(ClassRow(model, "ModelProbeWorker").isValid()); // queued, not yet delivered

  // Handed to the model's thread and copied there before the other thread's news were handed
  // over: the copy comes after them.
  ModelProbeWorker::Pointer here = kept;
  ShowNews(model);
  const QModelIndex instance = model.index(0, 0, ClassRow(model, "ModelProbeWorker"));
  EXPECT_EQ(instance.data().toString(), References(2));
  EXPECT_EQ(ChildTexts(model, instance), QStringList({ Pointer(kept.GetId()), Pointer(here.GetId()) }));
  here = nullptr;
  EXPECT_EQ(ChildTexts(model, instance), QStringList({ Pointer(kept.GetId()) }));

  std::thread([&kept] { kept = nullptr; }).join();
  EXPECT_TRUE(ClassRow(model, "ModelProbeWorker").isValid()); // queued, not yet delivered
  EXPECT_EQ(instance.data().toString(), References(-1));      // gone: never read
  ShowNews(model);
  EXPECT_FALSE(ClassRow(model, "ModelProbeWorker").isValid());
}

TEST(ObjectBrowserModel, AnObjectOfAnotherThreadWaitsUntilAPointerHoldsIt)
{
  sylv::QtObjectTableModel model;
  ModelProbeUnheld * made = nullptr;
  std::thread([&made] { made = new ModelProbeUnheld; }).join();

  // Its class is not known yet (it may still be under construction there): it waits.
  ShowNews(model);
  EXPECT_FALSE(ClassRow(model, "ModelProbeUnheld").isValid());
  ModelProbeUnheld::Pointer held(made);
  ShowNews(model);
  const QModelIndex probes = ClassRow(model, "ModelProbeUnheld");
  ASSERT_TRUE(probes.isValid());
  EXPECT_EQ(ChildTexts(model, model.index(0, 0, probes)), QStringList({ Pointer(held.GetId()) }));
}

TEST(ObjectBrowserModel, AnObjectAnnouncedWhileTheRegistryIsReadShowsOnce)
{
  // Made on another thread (not held yet) just before the model read the registry, and announced
  // to it afterwards as well: it waits once, shows once, and goes with its object.
  ModelProbeRaced * made = nullptr;
  std::thread([&made] { made = new ModelProbeRaced; }).join();
  sylv::QtObjectTableModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.ObjectCreated(made);
  ModelProbeRaced::Pointer held(made);
  ShowNews(model);
  const QModelIndex probes = ClassRow(model, "ModelProbeRaced");
  ASSERT_TRUE(probes.isValid());
  EXPECT_EQ(probes.data().toString(), "ModelProbeRaced (1)");
  held = nullptr;
  ShowNews(model);
  EXPECT_FALSE(ClassRow(model, "ModelProbeRaced").isValid());
}

TEST(ObjectBrowserModel, TraceColumnMarksClassesAndInstances)
{
  ModelProbeTraced::Pointer object = ModelProbeTraced::New();
  sylv::QtObjectTableModel model;
  const QModelIndex probes = ClassRow(model, "ModelProbeTraced");
  const QModelIndex classMark = probes.siblingAtColumn(1);
  const QModelIndex instanceMark = model.index(0, 1, probes);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  EXPECT_FALSE(model.setData(classMark, Qt::Checked, Qt::EditRole));
  EXPECT_FALSE(model.setData(probes, Qt::Checked, Qt::CheckStateRole));
  EXPECT_FALSE(model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(changed.count(), 0);

  EXPECT_TRUE(model.setData(classMark, Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(sylv::DebugUtil::IsTraced(QStringLiteral("ModelProbeTraced")));
  EXPECT_EQ(classMark.data(Qt::CheckStateRole), Qt::Checked);
  EXPECT_EQ(instanceMark.data(Qt::CheckStateRole), Qt::Checked); // traced with its class
  EXPECT_GE(changed.count(), 1);
  EXPECT_TRUE(model.setData(classMark, Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(sylv::DebugUtil::IsTraced(QStringLiteral("ModelProbeTraced")));
  EXPECT_EQ(instanceMark.data(Qt::CheckStateRole), Qt::Unchecked);

  EXPECT_TRUE(model.setData(instanceMark, Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(sylv::DebugUtil::IsTraced(object.GetPointer()));
  EXPECT_EQ(classMark.data(Qt::CheckStateRole), Qt::Unchecked);
  EXPECT_TRUE(model.setData(instanceMark, Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(sylv::DebugUtil::IsTraced(object.GetPointer()));
}

TEST(ObjectBrowserModel, BreakpointsShowTheirPictureAndOutliveAReset)
{
  ModelProbeBreak::Pointer object = ModelProbeBreak::New();
  const unsigned int id = object.GetId();
  auto model = std::make_unique<sylv::QtObjectTableModel>();
  const QModelIndex pointer = model->index(0, 0, model->index(0, 0, ClassRow(*model, "ModelProbeBreak")));
  ASSERT_EQ(pointer.data().toString(), Pointer(id));

  QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
  model->SetBreakpoint(pointer, true);
  EXPECT_TRUE(sylv::DebugUtil::GetBreakpointManager()->BreakAtSmartpointer(id));
  EXPECT_EQ(changed.count(), 1);
  const QIcon icon = pointer.data(Qt::DecorationRole).value<QIcon>();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes(), QList<QSize>({ QSize(16, 16) }));

  // A reset drops every row; the breakpoint stays, and only objects made afterwards come back.
  model->ResetData();
  EXPECT_EQ(model->rowCount(), 0);
  ModelProbeAfterReset::Pointer later = ModelProbeAfterReset::New();
  ShowNews(*model);
  EXPECT_EQ(model->rowCount(), 1);
  EXPECT_TRUE(sylv::DebugUtil::GetBreakpointManager()->BreakAtSmartpointer(id));

  // A new model (the view opened again) shows the pointer with its breakpoint.
  model = std::make_unique<sylv::QtObjectTableModel>();
  const QModelIndex again = model->index(0, 0, model->index(0, 0, ClassRow(*model, "ModelProbeBreak")));
  EXPECT_FALSE(again.data(Qt::DecorationRole).value<QIcon>().isNull());
  model->SetBreakpoint(again, false);
  EXPECT_FALSE(sylv::DebugUtil::GetBreakpointManager()->BreakAtSmartpointer(id));
  EXPECT_FALSE(again.data(Qt::DecorationRole).isValid());
}
