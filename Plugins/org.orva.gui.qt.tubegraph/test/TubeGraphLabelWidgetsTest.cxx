// A label row and a label-group page: what they show, what they send, and the colour dialog.
#include "QorvaTubeGraphLabelGroupWidget.h"
#include "QorvaTubeGraphLabelWidget.h"
#include "TubeGraphDialogTesting.h"
#include "orvaDialogRecorder.h"
#include "orvaTubeGraphProperty.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using tubegraphtest::Child;

// Checks a label row and the page that stacks such rows, both without a graph or a view. A row
// turns clicks into signals that carry its label's name; a page passes its rows' signals on with
// its group name added. Signal spies count and unpack what is sent, and a dialog recorder answers
// the colour dialog that a row opens. Colours are written with this short form of MakeColor.
orva::Color Rgb(float r, float g, float b)
{
  return orva::TubeGraphProperty::MakeColor(r, g, b);
}

TEST(TubeGraphLabelWidget, ShowsTheLabelAndSendsItsName)
{
  QorvaTubeGraphLabelWidget row;
  auto * check = Child<QCheckBox>(&row, "visibilityCheckBox");
  auto * label = Child<QPushButton>(&row, "labelButton");
  auto * colour = Child<QPushButton>(&row, "colorButton");
  ASSERT_TRUE(check && label && colour);
  EXPECT_TRUE(check->isChecked());
  EXPECT_TRUE(check->text().isEmpty());
  EXPECT_TRUE(colour->text().isEmpty());
  // A row that has not been given a colour yet shows black.
  EXPECT_EQ(colour->styleSheet(), "* { background-color: rgb(0,0,0)}");
  EXPECT_EQ(check->sizePolicy(), QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
  EXPECT_EQ(colour->sizePolicy(), QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
  EXPECT_EQ(row.layout()->indexOf(check), 0);
  EXPECT_EQ(row.layout()->indexOf(label), 1);
  EXPECT_EQ(row.layout()->indexOf(colour), 2);

  // A name from the data is shown as it is: "&" marks no shortcut.
  row.SetLabelText("Left & Right");
  EXPECT_EQ(row.GetLabelText(), "Left & Right");
  // Qt draws a doubled "&" in a button text as a single one. The name that is returned and sent
  // has to stay undoubled, because it identifies the label.
  EXPECT_EQ(label->text(), "Left && Right");

  row.ShowColor(Rgb(170, 170, 169));
  EXPECT_EQ(colour->styleSheet(), "* { background-color: rgb(170,170,169)}");
  row.ShowColor(Rgb(12.5f, 0, 255));
  // Channels reach the style sheet without being rounded, here 12.5.
  EXPECT_EQ(colour->styleSheet(), "* { background-color: rgb(12.5,0,255)}");

  QSignalSpy visibility(&row, &QorvaTubeGraphLabelWidget::SignalLabelVisibilityToggled);
  QSignalSpy clicked(&row, &QorvaTubeGraphLabelWidget::SignalLabelButtonClicked);
  check->click();
  QTest::mouseClick(label, Qt::LeftButton);
  ASSERT_EQ(visibility.count(), 1);
  // A new row starts checked, so one click unchecks it and sends false.
  EXPECT_EQ(visibility[0][0].toBool(), false);
  EXPECT_EQ(visibility[0][1].toString(), "Left & Right");
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toString(), "Left & Right");
}

// The first click is answered with a colour, the second is not, so the second has to leave both
// the button and the signal count as they were.
TEST(TubeGraphLabelWidget, AChosenColourIsShownAndSentACancelledOneChangesNothing)
{
  QorvaTubeGraphLabelWidget row;
  row.SetLabelText("Artery");
  row.ShowColor(Rgb(255, 0, 0));
  auto * colour = Child<QPushButton>(&row, "colorButton");
  QSignalSpy changed(&row, &QorvaTubeGraphLabelWidget::SignalLabelColorChanged);

  tarvic::testing::DialogRecorder recorder;
  QColor offered;
  // The answer is set up before the click that opens the dialog.
  recorder.Answer([&](QDialog & dialog) {
    // A cast to a reference throws when another kind of dialog appears, so the test cannot go on
    // with the wrong one.
    auto & colours = dynamic_cast<QColorDialog &>(dialog);
    offered = colours.currentColor();
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    colours.setCurrentColor(QColor(10, 200, 30));
    dialog.accept();
    return dialog.result();
  });
  QTest::mouseClick(colour, Qt::LeftButton);
  // The dialog starts with white although the row shows red: the row's present colour is not
  // handed to it.
  EXPECT_EQ(offered, QColor(Qt::white));
  EXPECT_EQ(colour->styleSheet(), "* { background-color: rgb(10,200,30)}");
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<orva::Color>(), Rgb(10, 200, 30));
  EXPECT_EQ(changed[0][1].toString(), "Artery");

  QTest::mouseClick(colour, Qt::LeftButton); // unanswered: the recorder rejects it
  EXPECT_EQ(recorder.Dialogs().size(), 2);
  EXPECT_EQ(recorder.Dialogs().last().className, "QColorDialog");
  EXPECT_EQ(colour->styleSheet(), "* { background-color: rgb(10,200,30)}");
  // Still the one signal of the accepted colour.
  EXPECT_EQ(changed.count(), 1);
}

// Adds two labels and sends one signal of each kind, from different rows, to check that the label
// name comes from the row and the group name from the page.
TEST(TubeGraphLabelGroupWidget, RowsInOrderWhoseSignalsCarryTheGroupName)
{
  QorvaTubeGraphLabelGroupWidget page(nullptr, "Vessel Type");
  EXPECT_EQ(page.GetGroupName(), "Vessel Type");
  page.AddLabel("Undefined", Rgb(170, 170, 169));
  page.AddLabel("Artery", Rgb(255, 0, 0));
  // Qt keeps children in the order they were added, so rows[0] is the first label.
  const QList<QorvaTubeGraphLabelWidget *> rows = page.findChildren<QorvaTubeGraphLabelWidget *>();
  ASSERT_EQ(rows.size(), 2);
  ASSERT_TRUE(page.layout());
  EXPECT_EQ(page.layout()->itemAt(0)->widget(), rows[0]);
  EXPECT_EQ(rows[0]->GetLabelText(), "Undefined");
  EXPECT_EQ(rows[1]->GetLabelText(), "Artery");
  EXPECT_EQ(Child<QPushButton>(rows[1], "colorButton")->styleSheet(), "* { background-color: rgb(255,0,0)}");
  EXPECT_TRUE(Child<QCheckBox>(rows[1], "visibilityCheckBox")->isChecked());

  QSignalSpy visibility(&page, &QorvaTubeGraphLabelGroupWidget::SignalLabelVisibilityInGroupToggled);
  QSignalSpy clicked(&page, &QorvaTubeGraphLabelGroupWidget::SignalLabelButtonInGroupClicked);
  QSignalSpy coloured(&page, &QorvaTubeGraphLabelGroupWidget::SignalLabelColorInGroupChanged);
  Child<QCheckBox>(rows[1], "visibilityCheckBox")->click();
  QTest::mouseClick(Child<QPushButton>(rows[0], "labelButton"), Qt::LeftButton);
  // The signal is sent by hand, which tests the passing on without opening a colour dialog.
  emit rows[1]->SignalLabelColorChanged(Rgb(1, 2, 3), "Artery");
  ASSERT_EQ(visibility.count(), 1);
  // The arguments are the new state, the label and, added by the page, the group.
  EXPECT_EQ(visibility[0], (QList<QVariant>{ false, "Artery", "Vessel Type" }));
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0], (QList<QVariant>{ "Undefined", "Vessel Type" }));
  ASSERT_EQ(coloured.count(), 1);
  EXPECT_EQ(coloured[0][0].value<orva::Color>(), Rgb(1, 2, 3));
  EXPECT_EQ(coloured[0][2].toString(), "Vessel Type");

  // The page is never shown, so it gets a size here for the picture.
  page.resize(260, 90);
  tubegraphtest::Snapshot(&page, "label-group-page");
}

} // namespace
