// The point list of a point-set node: rows that follow the set and the node's data, the
// Shift-and-click interactor it gives the node, the slices moved to a chosen point, removing
// points, and the lifetimes of what it watches (controllers destroyed first, the widget destroyed
// first).
#include "QorvaPointListWidget.h"
#include "orvaPointSetDataInteractor.h"
#include "orvaSliceNavigationController.h"
#include "orvaSurface.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

orva::Point3D P(double x, double y, double z)
{
  orva::Point3D point;
  point[0] = x;
  point[1] = y;
  point[2] = z;
  return point;
}

/** A node holding a new point set with these points (ids 0, 1, ...); the set is `points`. */
orva::DataNode::Pointer NodeWithPoints(std::initializer_list<orva::Point3D> list, orva::PointSet::Pointer & points)
{
  points = orva::PointSet::New();
  for (const orva::Point3D & point : list)
  {
    points->InsertPoint(point);
  }
  auto node = orva::DataNode::New();
  node->SetData(points);
  return node;
}

QStringList Rows(const QorvaPointListWidget & widget)
{
  QStringList rows;
  const auto * list = widget.findChild<QListWidget *>("pointList");
  for (int i = 0; list != nullptr && i < list->count(); ++i)
  {
    rows << list->item(i)->text();
  }
  return rows;
}

/** Axial slices, 1 mm apart, through the box 0..20 along each axis. */
orva::SliceNavigationController::Pointer AxialSlices()
{
  auto geometry = orva::BaseGeometry::New();
  geometry->SetBounds({ { -0.5, 20.5, -0.5, 20.5, -0.5, 20.5 } });
  auto controller = orva::SliceNavigationController::New();
  controller->SetDefaultViewDirection(orva::SliceNavigationController::Axial);
  controller->SetInputWorldGeometry(geometry);
  controller->Update();
  return controller;
}

TEST(PointListWidget, RowsFollowTheSetAndTheNodesData)
{
  orva::PointSet::Pointer points;
  auto node = NodeWithPoints({ P(1, 2, 3) }, points);
  QorvaPointListWidget widget;
  EXPECT_TRUE(Rows(widget).isEmpty());
  QSignalSpy changed(&widget, &QorvaPointListWidget::PointListChanged);
  widget.SetPointSetNode(node);
  EXPECT_EQ(widget.GetPointSet(), points);
  EXPECT_EQ(Rows(widget), QStringList{ "0: (1.00, 2.00, 3.00)" });

  points->InsertPoint(P(-4.125, 0.5, 1e3));
  points->InsertPoint(7, P(0, 0, 0));
  points->RemovePoint(0);
  EXPECT_EQ(Rows(widget), (QStringList{ "1: (-4.13, 0.50, 1000.00)", "7: (0.00, 0.00, 0.00)" }));

  // Another set in the node: the list shows it, and no longer follows the old one.
  auto others = orva::PointSet::New();
  others->InsertPoint(P(9, 9, 9));
  node->SetData(others);
  EXPECT_EQ(Rows(widget), QStringList{ "0: (9.00, 9.00, 9.00)" });
  const int before = changed.count();
  points->InsertPoint(P(5, 5, 5));
  EXPECT_EQ(changed.count(), before);
  node->SetData(orva::Surface::New());
  EXPECT_TRUE(Rows(widget).isEmpty());
  EXPECT_EQ(widget.GetPointSet(), nullptr);
  widget.SetPointSetNode(nullptr);
  others->InsertPoint(P(1, 1, 1));
  EXPECT_TRUE(Rows(widget).isEmpty());
}

TEST(PointListWidget, GivesTheNodeThePointSetInteractorUnlessItHasOne)
{
  orva::PointSet::Pointer points;
  auto node = NodeWithPoints({}, points);
  QorvaPointListWidget widget;
  widget.SetPointSetNode(node);
  auto * interactor = dynamic_cast<orva::PointSetDataInteractor *>(node->GetDataInteractor());
  ASSERT_TRUE(interactor);
  EXPECT_EQ(interactor->GetDataNode(), node);
  QorvaPointListWidget second;
  second.SetPointSetNode(node);
  EXPECT_EQ(node->GetDataInteractor(), interactor);
}

TEST(PointListWidget, AChosenPointMovesTheSlicesAndCanBeRemoved)
{
  orva::PointSet::Pointer points;
  auto node = NodeWithPoints({ P(2, 2, 4), P(3, 3, 15) }, points);
  auto first = AxialSlices();
  auto second = AxialSlices();
  QorvaPointListWidget widget(nullptr, 1);
  widget.SetPointSetNode(node);
  widget.AddSliceNavigationController(first);
  widget.AddSliceNavigationController(first);
  widget.AddSliceNavigationController(second);
  auto * list = widget.findChild<QListWidget *>("pointList");
  auto * remove = widget.findChild<QPushButton *>("removePoint");
  auto * clear = widget.findChild<QPushButton *>("clearPoints");
  ASSERT_TRUE(list && remove && clear);
  EXPECT_FALSE(remove->isEnabled());

  list->setCurrentRow(1);
  EXPECT_NEAR(first->GetDistanceToCurrentPlane(P(3, 3, 15)), 0.0, 1e-9);
  EXPECT_NEAR(second->GetDistanceToCurrentPlane(P(3, 3, 15)), 0.0, 1e-9);
  widget.RemoveSliceNavigationController(second);
  list->setCurrentRow(0);
  EXPECT_NEAR(first->GetDistanceToCurrentPlane(P(2, 2, 4)), 0.0, 1e-9);
  EXPECT_NEAR(second->GetDistanceToCurrentPlane(P(3, 3, 15)), 0.0, 1e-9);

  // The chosen row survives changes of other points.
  points->InsertPoint(P(0, 0, 0));
  EXPECT_EQ(list->currentRow(), 0);
  remove->click();
  EXPECT_FALSE(points->IndexExists(0));
  EXPECT_EQ(points->GetSize(), 2);
  list->setCurrentRow(0);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(Rows(widget), QStringList{ "2: (0.00, 0.00, 0.00)" });
  EXPECT_TRUE(clear->isEnabled());
  clear->click();
  EXPECT_EQ(points->GetSize(), 0);
  EXPECT_FALSE(clear->isEnabled());
  EXPECT_FALSE(remove->isEnabled());
}

TEST(PointListWidget, OutlivesItsControllersAndLeavesNothingBehind)
{
  orva::PointSet::Pointer points;
  auto node = NodeWithPoints({ P(1, 1, 1) }, points);
  {
    QorvaPointListWidget widget;
    widget.SetPointSetNode(node);
    auto controller = AxialSlices();
    widget.AddSliceNavigationController(controller);
    controller = nullptr; // a render window closed
    widget.findChild<QListWidget *>("pointList")->setCurrentRow(0);
  }
  // The widget is gone: changing the node and its set reaches nothing of it.
  points->InsertPoint(P(2, 2, 2));
  node->SetData(orva::PointSet::New());
  EXPECT_EQ(points->GetSize(), 2);
}

} // namespace
