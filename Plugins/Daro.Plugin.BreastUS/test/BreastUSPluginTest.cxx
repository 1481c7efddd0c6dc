// The breast ultrasound view's plug-in: metadata, activator, manifest, plugin.xml, registration
// and icon, and its form as designed.
#include "DaroViewTesting.h"

#include "ui_DaroBreastUSControls.h"

#include <gtest/gtest.h>

// The expected manifest is written out with CRLF line ends and a closing empty line. The shared
// helper does the comparing, so this test only supplies the names and texts.
TEST(BreastUSPlugin, SkeletonAsTheWorkbenchReadsIt)
{
  daro::testing::ExpectPluginSkeleton({ "Daro.Plugin.BreastUS", "orva::Daro_Plugin_BreastUS_Activator",
                                        "Plugin-SymbolicName: Daro.Plugin.BreastUS\r\n"
                                        "Plugin-Name: DaroBreastUSPlugin\r\n"
                                        "Require-Plugin: org.orva.gui.qt.common\r\n"
                                        "Plugin-Vendor: Brantel\r\n"
                                        "Plugin-Version: 0.1\r\n\r\n",
                                        "org.orva.views.darobreastus", "DaroBreastUS", "DaroBreastUS" });
}

// Builds the generated form on a bare widget, with no view behind it, so the values checked are
// the ones setupUi itself leaves.
TEST(BreastUSPlugin, FormAsDesigned)
{
  QWidget form;
  // Holds only pointers: the widgets become children of the form, which deletes them.
  Ui::DaroBreastUSControls controls;
  controls.setupUi(&form);
  EXPECT_EQ(form.objectName(), "DaroBreastUSControls");
  EXPECT_EQ(form.size(), QSize(222, 161));
  EXPECT_EQ(form.minimumSize(), QSize(0, 0));
  EXPECT_EQ(form.windowTitle(), "QorvaTemplate");
  QGridLayout * grid = controls.gridLayout;
  EXPECT_EQ(grid->spacing(), 6);
  EXPECT_EQ(grid->contentsMargins(), QMargins(11, 11, 11, 11));

  // Places in the grid: row, column, row span, column span.
  struct Place
  {
    QWidget * widget;
    int row, column, columnSpan;
  };
  // Row 2 holds two widgets side by side; the label and the export button each take a whole row of
  // two columns.
  for (const Place & place : { Place{ controls.m_LabelWarning, 0, 0, 2 }, Place{ controls.m_DeviceSelector, 2, 0, 1 },
                               Place{ controls.m_RGBToGray, 2, 1, 1 }, Place{ controls.m_ExportBtn, 3, 0, 2 } })
  {
    // No cell has the place -1, so a value that is never filled in fails the comparisons below.
    int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
    grid->getItemPosition(grid->indexOf(place.widget), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, place.row) << place.widget->objectName().toStdString();
    EXPECT_EQ(column, place.column) << place.widget->objectName().toStdString();
    EXPECT_EQ(rowSpan, 1) << place.widget->objectName().toStdString();
    EXPECT_EQ(columnSpan, place.columnSpan) << place.widget->objectName().toStdString();
  }
  QLayoutItem * spacerItem = grid->itemAtPosition(4, 0);
  // This has to be an ASSERT: the next lines dereference the item, and spacerItem() is null for an
  // item that holds a widget or a layout.
  ASSERT_TRUE(spacerItem && spacerItem->spacerItem());
  EXPECT_EQ(spacerItem->sizeHint(), QSize(20, 220));
  EXPECT_EQ(spacerItem->spacerItem()->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
  EXPECT_EQ(spacerItem->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  // Row 1 stays empty between the label in row 0 and the device box in row 2.
  EXPECT_EQ(grid->itemAtPosition(1, 0), nullptr);
  EXPECT_EQ(grid->itemAtPosition(1, 1), nullptr);

  EXPECT_EQ(controls.m_LabelWarning->text(), "Please select an image!");
  EXPECT_EQ(controls.m_LabelWarning->styleSheet(), "QLabel { color: rgb(255, 0, 0) }");
  EXPECT_EQ(controls.m_RGBToGray->text(), "RGB To Gray");
  EXPECT_EQ(controls.m_RGBToGray->toolTip(), "Do image processing");
  EXPECT_FALSE(controls.m_RGBToGray->isEnabled());
  EXPECT_EQ(controls.m_ExportBtn->text(), "Export");
  EXPECT_TRUE(controls.m_ExportBtn->isEnabled());
  EXPECT_FALSE(controls.m_DeviceSelector->isEnabled());
  EXPECT_EQ(controls.m_DeviceSelector->currentIndex(), 0);
  // Setting the texts again refills the device list instead of adding to it.
  controls.retranslateUi(&form);
  // A refill that appended would count 2 + 2 = 4 here. ASSERT stops the test before entries are
  // read from a list of the wrong length.
  ASSERT_EQ(controls.m_DeviceSelector->count(), 2);
  EXPECT_EQ(controls.m_DeviceSelector->itemText(0), "Hitachi_Aloka");
  EXPECT_EQ(controls.m_DeviceSelector->itemText(1), "Supersonic");
}
