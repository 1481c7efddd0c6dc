// The interaction event recorder's plug-in: metadata, activator, manifest, plugin.xml with the
// view and its keywords, registration, icons, and the form as designed.
#include "orvaPluginTesting.h"
#include "orvaViewTesting.h"
#include "tarvicWorkbenchTesting.h"

#include "sylvIViewDescriptor.h"
#include "sylvIViewRegistry.h"
#include "sylvIWorkbench.h"

#include "ui_InteractionEventRecorderControls.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// Shared by the two tests that look at the plug-in as a whole; the form test does not need it.
const QStringList Plugins = tarvic::testing::ViewPlugins({ "org.orva.gui.qt.eventrecorder" });

TEST(EventRecorderPlugin, SkeletonAsTheWorkbenchReadsIt)
{
  // The manifest and plugin.xml are spelled out in full, with CRLF line ends and an empty line
  // closing the manifest. The view id is the same string as InteractionEventRecorder::ViewId, so a
  // new id has to be entered in both places. The four keywords share one id, which lets the view's
  // single keywordReference name them together.
  tarvic::testing::ExpectPluginSkeleton(
    { "org.orva.gui.qt.eventrecorder",
      "orva::org_orva_gui_qt_eventrecorder_Activator",
      "Plugin-SymbolicName: org.orva.gui.qt.eventrecorder\r\n"
      "Plugin-Name: Eventrecorder\r\n"
      "Require-Plugin: org.orva.gui.qt.common\r\n"
      "Plugin-Vendor: Brantel, Lumarch\r\n"
      "Plugin-Version: 0.1\r\n\r\n",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<plugin>\r\n"
      "  <extension point=\"org.sylvar.ui.views\">\r\n"
      "    <view id=\"org.orva.views.interactioneventrecorder\" name=\"Interaction Event Recorder\" "
      "class=\"InteractionEventRecorder\" icon=\"resources/icon.png\">\r\n"
      "      <description>Records and plays interaction to test the GUI</description>\r\n"
      "      <keywordReference id=\"org.orva.views.interactioneventrecorder.Keyword\"/>\r\n"
      "    </view>\r\n"
      "  </extension>\r\n"
      "  <extension point=\"org.sylvar.ui.keywords\">\r\n"
      "    <keyword id=\"org.orva.views.interactioneventrecorder.Keyword\" label=\"Testing\"/>\r\n"
      "    <keyword id=\"org.orva.views.interactioneventrecorder.Keyword\" label=\"Recording\"/>\r\n"
      "    <keyword id=\"org.orva.views.interactioneventrecorder.Keyword\" label=\"GUI\"/>\r\n"
      "    <keyword id=\"org.orva.views.interactioneventrecorder.Keyword\" label=\"Interaction\"/>\r\n"
      "  </extension>\r\n"
      "</plugin>\r\n",
      { "InteractionEventRecorder" },
      { "resources/icon.png", "resources/rec.png", "resources/stop_rec.png", "resources/play.png", "resources/stop.png" } },
    Plugins);
}

TEST(EventRecorderPlugin, TheWorkbenchListsTheViewWithItsDescriptionAndKeywords)
{
  // Declared before the advisor and so destroyed after it: the framework outlasts both the advisor
  // and the workbench run.
  tarvic::testing::FrameworkRun run(Plugins);
  tarvic::testing::DataManagerAdvisor advisor;
  tarvic::testing::RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    sylv::IViewDescriptor::Pointer view = workbench->GetViewRegistry()->Find("org.orva.views.interactioneventrecorder");
    // A failed ASSERT leaves only this lambda, which is enough to keep the null view from being
    // used below.
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetLabel(), "Interaction Event Recorder");
    EXPECT_EQ(view->GetDescription(), "Records and plays interaction to test the GUI");
    // List comparison respects order, so the labels must come in the order in which plugin.xml
    // declares them.
    EXPECT_EQ(view->GetKeywords(), (QStringList{ "Testing", "Recording", "GUI", "Interaction" }));
    EXPECT_FALSE(view->GetImageDescriptor().isNull());
  });
}

TEST(EventRecorderPlugin, FormAsDesigned)
{
  // Uses the generated form class alone, without the framework, the workbench or the view, so a
  // failure here points at the form's design.
  QWidget form;
  Ui::InteractionEventRecorderControls controls;
  controls.setupUi(&form);
  EXPECT_EQ(form.objectName(), "InteractionEventRecorderControls");
  EXPECT_EQ(form.windowTitle(), "QorvaTemplate");
  EXPECT_EQ(form.size(), QSize(432, 359));
  EXPECT_EQ(form.minimumSize(), QSize(0, 0));
  auto * layout = qobject_cast<QVBoxLayout *>(form.layout());
  // The cast gives null for any other layout type, and the checks below dereference the result.
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->objectName(), "verticalLayout");
  EXPECT_EQ(layout->spacing(), 6);
  EXPECT_EQ(layout->contentsMargins(), QMargins(11, 11, 11, 11));
  // Asserted, not just expected, because itemAt returns null past the end and the following lines
  // use its result directly.
  ASSERT_EQ(layout->count(), 6);
  EXPECT_EQ(layout->itemAt(0)->widget(), controls.label);
  EXPECT_EQ(layout->itemAt(1)->layout(), controls.horizontalLayout);
  EXPECT_EQ(layout->itemAt(2)->layout(), controls.horizontalLayout_2);
  EXPECT_EQ(layout->itemAt(3)->widget(), controls.rotate3D);
  EXPECT_EQ(layout->itemAt(4)->widget(), controls.rotatePlanes);
  ASSERT_TRUE(layout->itemAt(5)->spacerItem());
  EXPECT_EQ(layout->itemAt(5)->spacerItem()->sizeHint(), QSize(20, 200));
  // The expanding spacer takes up spare height, which keeps the controls together at the top.
  EXPECT_EQ(layout->itemAt(5)->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(controls.label->text(), "Filename to store interaction");
  EXPECT_EQ(controls.rotate3D->text(), "Rotate 3D View");
  EXPECT_EQ(controls.rotatePlanes->text(), "Rotated Planes");

  // The file row: field, a fixed 5-pixel gap, the small "..." button.
  EXPECT_EQ(controls.horizontalLayout->spacing(), 6);
  ASSERT_EQ(controls.horizontalLayout->count(), 3);
  EXPECT_EQ(controls.horizontalLayout->itemAt(0)->widget(), controls.textFileName);
  EXPECT_EQ(controls.horizontalLayout->itemAt(1)->spacerItem()->sizeHint(), QSize(5, 20));
  // A fixed policy keeps this gap at its 5 pixels when the view is widened.
  EXPECT_EQ(controls.horizontalLayout->itemAt(1)->spacerItem()->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  EXPECT_EQ(controls.horizontalLayout->itemAt(2)->widget(), controls.btnOpenFile);
  EXPECT_EQ(controls.btnOpenFile->text(), "...");
  EXPECT_EQ(controls.btnOpenFile->toolTip(), "Open file");
  EXPECT_EQ(controls.btnOpenFile->maximumSize(), QSize(30, 20));

  // The icon row: record, stop, play (icons from the plug-in's resources, seen in the view's
  // test), with fixed gaps and a stretch at the end.
  EXPECT_EQ(controls.horizontalLayout_2->spacing(), 6);
  ASSERT_EQ(controls.horizontalLayout_2->count(), 6);
  const struct
  {
    QPushButton * button;
    const char * toolTip;
  } buttons[] = { { controls.btnStartRecording, "Record" },
                  { controls.btnStopRecording, "Stop recording" },
                  { controls.btnPlay, "Play" } };
  for (int i = 0; i < 3; ++i)
  {
    // Adds the tool tip to failure messages, which shows which of the three buttons was being
    // checked.
    SCOPED_TRACE(buttons[i].toolTip);
    // Buttons sit at even positions and gaps at odd ones: for i = 1 the stop button is item 2 and
    // its gap item 3.
    EXPECT_EQ(controls.horizontalLayout_2->itemAt(2 * i)->widget(), buttons[i].button);
    // The buttons carry no text, so the tool tip is the only wording that tells them apart.
    EXPECT_TRUE(buttons[i].button->text().isEmpty());
    EXPECT_EQ(buttons[i].button->toolTip(), buttons[i].toolTip);
    QSpacerItem * gap = controls.horizontalLayout_2->itemAt(2 * i + 1)->spacerItem();
    ASSERT_TRUE(gap);
    // The first two gaps are fixed at 20 pixels; the last one starts at 40 and expands, which
    // holds the buttons at the left.
    EXPECT_EQ(gap->sizeHint(), i < 2 ? QSize(20, 20) : QSize(40, 20));
    EXPECT_EQ(gap->sizePolicy().horizontalPolicy(), i < 2 ? QSizePolicy::Fixed : QSizePolicy::Expanding);
  }
}

} // namespace
