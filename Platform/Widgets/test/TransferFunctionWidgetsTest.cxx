// The transfer-function editor and generator on a node's function: mouse edits on the canvases,
// the generator's presets, threshold and bell, and an editor that follows the node's property.
#include "QorvaColorTransferFunctionCanvas.h"
#include "QorvaPiecewiseFunctionCanvas.h"
#include "QorvaTransferFunctionGeneratorWidget.h"
#include "QorvaTransferFunctionWidget.h"
#include "orvaDataNode.h"
#include "orvaTransferFunctionProperty.h"

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Makes a node with a function over the given range under the property name that the widgets look
// up. The property keeps the function alive once the local pointer is gone.
orva::DataNode::Pointer NodeWithFunction(double minimum, double maximum)
{
  auto function = orva::TransferFunction::New();
  function->InitializeByRange(minimum, maximum);
  auto node = orva::DataNode::New();
  node->SetProperty("TransferFunction", orva::TransferFunctionProperty::New(function));
  return node;
}

// The node must hold a TransferFunctionProperty under this name: the cast is unchecked and a
// missing property would be dereferenced. The raw pointer stays valid only while something, here
// the property, holds the function.
orva::TransferFunction * FunctionOf(orva::DataNode * node)
{
  return static_cast<orva::TransferFunctionProperty *>(node->GetProperty("TransferFunction"))->GetValue();
}

TEST(TransferFunctionWidget, MouseEditsChangeTheNodesFunction)
{
  orva::DataNode::Pointer node = NodeWithFunction(0.0, 100.0);
  QorvaTransferFunctionWidget widget;
  widget.resize(300, 400);
  // Qt reports a child as visible only when its window is shown, so the visibility checks at the
  // end need this.
  widget.show();
  widget.SetScalarLabel(QStringLiteral("Scalar value"));
  widget.SetDataNode(node);
  EXPECT_EQ(widget.findChild<QLabel *>("m_ScalarLabel")->text(), "Scalar value");
  EXPECT_EQ(widget.findChild<QLabel *>("m_RangeLabel")->text(), "0 to 100");
  QorvaPiecewiseFunctionCanvas * canvas = widget.GetScalarOpacityCanvas();
  vtkPiecewiseFunction * opacity = FunctionOf(node)->GetScalarOpacityFunction();
  // Compares pointers: the canvas must work on the node's own function, not on a copy, or the
  // mouse edits would not reach the node.
  ASSERT_EQ(canvas->GetFunction(), opacity);
  ASSERT_EQ(opacity->GetSize(), 2);

  // A click beside the line adds a point there; dragging moves it; a right click removes it.
  const unsigned long before = node->GetMTime();
  // ToWidget turns a scalar and an opacity into a widget position. Rounding it to whole pixels
  // moves the point a little, hence the tolerances of 1 on the scalar and 0.02 on the opacity.
  const QPoint at = canvas->ToWidget(50.0, 0.8).toPoint();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(opacity->GetSize(), 3);
  // The edit touches only the function inside the property, yet the node's modification time has
  // to grow with it.
  EXPECT_GT(node->GetMTime(), before);
  double point[4];
  // VTK keeps the points sorted by scalar, so the one near 50 lies between the ends 0 and 100 at
  // index 1. The values are scalar, opacity, midpoint and sharpness.
  opacity->GetNodeValue(1, point);
  EXPECT_NEAR(point[0], 50.0, 1.0);
  EXPECT_NEAR(point[1], 0.8, 0.02);
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
  // Built by hand so that the event states the left button as held, which makes it a drag, and
  // keeps the unrounded position. sendEvent delivers it at once, before the release.
  QMouseEvent move(QEvent::MouseMove, canvas->ToWidget(70.0, 0.2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &move);
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, canvas->ToWidget(70.0, 0.2).toPoint());
  opacity->GetNodeValue(1, point);
  EXPECT_NEAR(point[0], 70.0, 1.0);
  EXPECT_NEAR(point[1], 0.2, 0.02);
  // Aims at the values just read back, since the drag left the point only near (70, 0.2).
  QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, canvas->ToWidget(point[0], point[1]).toPoint());
  EXPECT_EQ(opacity->GetSize(), 2);
  // The last two points stay.
  QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, canvas->ToWidget(0.0, 0.0).toPoint());
  EXPECT_EQ(opacity->GetSize(), 2);

  // A new colour point takes the colour the bar has there.
  QorvaColorTransferFunctionCanvas * colours = widget.GetColorCanvas();
  vtkColorTransferFunction * colour = FunctionOf(node)->GetColorTransferFunction();
  double expected[3];
  // Sampled before the click, while the bar does not yet have the new point.
  colour->GetColor(25.0, expected);
  const int points = colour->GetSize();
  QTest::mouseClick(colours, Qt::LeftButton, Qt::NoModifier, colours->ToWidget(25.0, 0.5).toPoint());
  ASSERT_EQ(colour->GetSize(), points + 1);
  double added[6];
  // The values are scalar, red, green, blue, midpoint and sharpness, so added[1] is red and
  // added[2] green. Index 1 is the new point as long as no other lies between the first one and
  // 25.
  colour->GetNodeValue(1, added);
  EXPECT_NEAR(added[1], expected[0], 0.05);
  // Magenta has no green, so the green read back must be exactly 0.
  colours->SetPointColor(1, QColor(255, 0, 255));
  colour->GetNodeValue(1, added);
  EXPECT_EQ(added[2], 0.0);

  // Hiding and disabling the functions.
  widget.ShowGradientOpacityFunction(false);
  widget.SetScalarOpacityFunctionEnabled(false);
  EXPECT_FALSE(widget.GetGradientOpacityCanvas()->isVisible());
  EXPECT_FALSE(canvas->isEnabled());
  // Also shows that the window itself is visible, so the gradient canvas is invisible because it
  // was hidden.
  EXPECT_TRUE(widget.GetColorCanvas()->isVisible());
}

// Takes the editor through the ways its function can change: another function in the same
// property, a new range on that function, the property removed, and another node.
TEST(TransferFunctionWidget, FollowsTheNodesProperty)
{
  orva::DataNode::Pointer node = NodeWithFunction(0.0, 1.0);
  QorvaTransferFunctionWidget widget;
  widget.SetDataNode(node);
  auto other = orva::TransferFunction::New();
  other->InitializeByRange(-5.0, 5.0);
  // Swaps the function while the property object stays the same, so following the node's list of
  // properties alone would not notice it.
  static_cast<orva::TransferFunctionProperty *>(node->GetProperty("TransferFunction"))->SetValue(other);
  EXPECT_EQ(widget.GetTransferFunction(), other.GetPointer());
  EXPECT_EQ(widget.GetScalarOpacityCanvas()->GetMinimum(), -5.0);
  other->SetRange(-10.0, 10.0); // a change of the function redraws the editor on its range
  EXPECT_EQ(widget.GetColorCanvas()->GetMinimum(), -10.0);
  node->SetProperty("TransferFunction", nullptr);
  EXPECT_EQ(widget.GetTransferFunction(), nullptr);
  EXPECT_EQ(widget.GetScalarOpacityCanvas()->GetFunction(), nullptr);
  widget.SetDataNode(orva::DataNode::New()); // a node without one
  EXPECT_EQ(widget.GetTransferFunction(), nullptr);
}

TEST(TransferFunctionGenerator, PresetsThresholdAndBellChangeTheFunctionAndAreAnnounced)
{
  orva::DataNode::Pointer node = NodeWithFunction(0.0, 10.0);
  QorvaTransferFunctionGeneratorWidget generator;
  // Set up before the node is bound, so that a signal sent during binding would be counted too.
  QSignalSpy updates(&generator, &QorvaTransferFunctionGeneratorWidget::SignalUpdateCanvas);
  generator.SetDataNode(node);
  QTabWidget * tabs = generator.GetTabs();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Presets");
  EXPECT_EQ(tabs->tabText(1), "Threshold");
  EXPECT_EQ(tabs->tabText(2), "Bell");
  EXPECT_EQ(updates.count(), 0); // binding changes nothing

  auto * presets = generator.findChild<QComboBox *>("m_PresetBox");
  // Emits the signal of a user's choice directly, because setting the index from code does not
  // emit activated.
  presets->activated(presets->findText("Greyscale"));
  // The greyscale ends in white at the top of the range, 10, so its green component there is 1.
  EXPECT_NEAR(FunctionOf(node)->GetColorTransferFunction()->GetColor(10.0)[1], 1.0, 1e-9);
  EXPECT_EQ(updates.count(), 1);

  generator.findChild<QDoubleSpinBox *>("m_ThresholdBox")->setValue(8.0);
  vtkPiecewiseFunction * opacity = FunctionOf(node)->GetScalarOpacityFunction();
  // The threshold is 8: half a unit below it the opacity is 0, half a unit above it 1, so the step
  // is narrower than that.
  EXPECT_NEAR(opacity->GetValue(7.5), 0.0, 1e-9);
  EXPECT_NEAR(opacity->GetValue(8.5), 1.0, 1e-9);
  EXPECT_EQ(updates.count(), 2);

  generator.findChild<QDoubleSpinBox *>("m_BellWidthBox")->setValue(2.0);
  // The centre is (0 + 10) / 2 = 5, where the threshold had left 0; 8 is three units away, beyond
  // the width of 2. The pointer fetched before the bell still serves, so the generator must change
  // the function in place.
  EXPECT_NEAR(opacity->GetValue(5.0), 1.0, 1e-9); // centred in the range
  EXPECT_NEAR(opacity->GetValue(8.0), 0.0, 1e-9);
  EXPECT_EQ(updates.count(), 3);

  generator.SetThresholdTabEnabled(false);
  generator.SetBellTabEnabled(false);
  EXPECT_FALSE(tabs->isTabEnabled(1));
  EXPECT_FALSE(tabs->isTabEnabled(2));
  EXPECT_TRUE(tabs->isTabEnabled(0));

  generator.SetDataNode(nullptr);
  EXPECT_FALSE(tabs->widget(0)->isEnabled());
  // Emitting the signal by hand gets past the disabled page, so the handler runs without a node;
  // it must announce nothing, and the count stays at 3.
  presets->activated(0);
  EXPECT_EQ(updates.count(), 3);
}

} // namespace
