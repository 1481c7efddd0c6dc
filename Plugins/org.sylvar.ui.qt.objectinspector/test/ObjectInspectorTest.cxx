// The object inspector's plug-in and its view, which shows only its hint.
#include "orvaPluginTesting.h"
#include "orvaScreenshotTesting.h"
#include "orvaViewTesting.h"

#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"
#include "sylvXMLMemento.h"
#include "tarvicWorkbenchTesting.h"

#include <QApplication>
#include <QDockWidget>
#include <QLabel>

#include <gtest/gtest.h>

// Compares the plug-in's manifest, plugin.xml, view class and icon with literal text, so a change
// to any of them, even to a line ending, has to be made here too.
TEST(ObjectInspectorPlugin, SkeletonAsTheWorkbenchReadsIt)
{
  tarvic::testing::ExpectPluginSkeleton(
    { "org.sylvar.ui.qt.objectinspector",
      "sylv::org_sylvar_ui_qt_objectinspector_Activator",
      "Plugin-SymbolicName: org.sylvar.ui.qt.objectinspector\r\n"
      "Plugin-ContactAddress: https://www.orva-platform.org\r\n"
      "Plugin-Name: Sylvar Object Inspector\r\n"
      "Require-Plugin: org.sylvar.ui.qt\r\n"
      "Plugin-Vendor: Brantel, Lumarch\r\n"
      "Plugin-Version: 0.1\r\n\r\n",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<?Sylvar version=\"0.1\"?>\r\n"
      "<plugin>\r\n"
      "  <extension point=\"org.sylvar.ui.views\">\r\n"
      "    <view id=\"org.sylvar.ui.views.objectbrowser\" name=\"Object Browser\" class=\"sylv::ObjectBrowserView\" "
      "icon=\"resources/ObjectBrowser.png\"/>\r\n"
      "  </extension>\r\n"
      "</plugin>\r\n",
      { "sylv::ObjectBrowserView" },
      { "resources/ObjectBrowser.png" } },
    tarvic::testing::ViewPlugins({ "org.sylvar.ui.qt.objectinspector" }));
}

TEST(ObjectBrowserView, ShowsOnlyItsHint)
{
  // Declared before the advisor, so it is destroyed after it and is still there for the whole
  // workbench run.
  tarvic::testing::FrameworkRun run(tarvic::testing::ViewPlugins({ "org.sylvar.ui.qt.objectinspector" }));
  tarvic::testing::DataManagerAdvisor advisor;
  // The checks need an open window, so they run inside this callback; a failing ASSERT returns
  // from the callback alone, not from the test body.
  tarvic::testing::RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    sylv::IViewPart::Pointer view = page->ShowView("org.sylvar.ui.views.objectbrowser");
    ASSERT_TRUE(view);
    QWidget * window = workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl();
    // The dock is looked up by its Qt object name, which has to equal the view's id.
    auto * dock = window->findChild<QDockWidget *>("org.sylvar.ui.views.objectbrowser");
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->windowTitle(), "Object Browser");
    // findChildren searches all levels, so a size of 1 also rules out widgets nested inside the
    // hint.
    const QList<QWidget *> widgets = dock->widget()->findChildren<QWidget *>();
    ASSERT_EQ(widgets.size(), 1);
    auto * hint = qobject_cast<QLabel *>(widgets.first());
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->text(), "Set the CMake variable SYLVAR_DEBUG_SMARTPOINTER to ON for a useful object browser.");
    EXPECT_TRUE(hint->wordWrap());
    // Equality means no horizontal flag is set either: AlignTop | AlignLeft would fail.
    EXPECT_EQ(hint->alignment(), Qt::AlignTop);
    tarvic::testing::SaveScreenshot(window, "ObjectBrowser");

    // It saves nothing and takes no focus.
    sylv::XMLMemento::Pointer memento = sylv::XMLMemento::CreateWriteRoot("view");
    // Taken before SaveState as the reference: any attribute or child the view wrote would change
    // the text.
    const QString empty = memento->SaveToString();
    view->SaveState(memento);
    EXPECT_EQ(memento->SaveToString(), empty);
    // May be null when nothing has the focus; the later comparison of pointers holds for that case
    // too.
    QWidget * focused = QApplication::focusWidget();
    view->SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), focused);
  });
}
