// The XNAT plug-in as the framework reads and starts it: Qt metadata with its suffixed IID, the
// manifest, plugin.xml, the registered view and page (with its keywords), and the activator's two
// contexts.
#include "XnatPluginTesting.h"
#include "org_orva_gui_qt_xnatinterface_Activator.h"

#include "QorvaXnatTreeBrowserView.h"

#include "nubModule.h"
#include "orvaPluginTesting.h"
#include "sylvIViewRegistry.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvPlatform.h"
#include "sylvPreferencePageRegistry.h"
#include "sylvShell.h"
#include "tarvicWorkbenchTesting.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

using orva::org_orva_gui_qt_xnatinterface_Activator;

namespace
{

TEST(XnatPlugin, SkeletonAsTheFrameworkReadsIt)
{
  tarvic::testing::ExpectPluginSkeleton(
    { "org.orva.gui.qt.xnat",
      "orva::org_orva_gui_qt_xnatinterface_Activator",
      "Plugin-SymbolicName: org.orva.gui.qt.xnat\r\n"
      "Plugin-Name: XNAT Plugin\r\n"
      "Require-Plugin: org.orva.gui.qt.common,org.orva.gui.qt.datamanager\r\n"
      "Plugin-Vendor: Brantel, Lumarch\r\n"
      "Plugin-Version: 0.1\r\n\r\n",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<plugin>\r\n"
      "  <extension point=\"org.sylvar.ui.views\">\r\n"
      "    <view id=\"org.orva.views.xnat.treebrowser\" name=\"XNAT Tree Browser\" class=\"QorvaXnatTreeBrowserView\" "
      "icon=\"resources/xnat_treebrowser_icon.png\">\r\n"
      "      <description>Search, browse and view the data in a XNAT-Installation</description>\r\n"
      "      <keywordReference id=\"org.orva.views.xnat.treebrowser.ViewKeyword\"/>\r\n"
      "    </view>\r\n"
      "  </extension>\r\n"
      "  <extension point=\"org.sylvar.ui.preferencePages\">\r\n"
      "    <page id=\"org.orva.gui.qt.application.XnatConnectionPreferencePage\" name=\"Xnat Connection\" "
      "class=\"QorvaXnatConnectionPreferencePage\">\r\n"
      "      <keywordreference id=\"org.orva.gui.qt.application.XnatConnectionPreferencePageKeywords\"/>\r\n"
      "    </page>\r\n"
      "  </extension>\r\n"
      "  <extension point=\"org.sylvar.ui.keywords\">\r\n"
      "    <keyword id=\"org.orva.gui.qt.application.XnatConnectionPreferencePageKeywords\" label=\"xnat session "
      "connection login settings server address port username password download path network proxy silent mode test "
      "connection\"/>\r\n"
      "    <keyword id=\"org.orva.gui.qt.application.XnatConnectionPreferencePageKeywords\" label=\"allow unencrypted "
      "connection http https CA certificates\"/>\r\n"
      "  </extension>\r\n"
      "  <extension point=\"org.orva.gui.qt.datamanager.contextMenuActions\">\r\n"
      "    <contextMenuAction nodeDescriptorName=\"Unknown\" label=\"Upload to XNAT\" "
      "icon=\":/xnat-plugin/xnat-icon.png\" class=\"QorvaUploadToXNATAction\"/>\r\n"
      "  </extension>\r\n"
      "  <extension point=\"org.sylvar.ui.keywords\">\r\n"
      "    <keyword id=\"org.orva.views.xnat.treebrowser.ViewKeyword\" label=\"DICOM\"/>\r\n"
      "    <keyword id=\"org.orva.views.xnat.treebrowser.ViewKeyword\" label=\"Data Source\"/>\r\n"
      "    <keyword id=\"org.orva.views.xnat.treebrowser.ViewKeyword\" label=\"Import\"/>\r\n"
      "    <keyword id=\"org.orva.views.xnat.treebrowser.ViewKeyword\" label=\"Data Handling\"/>\r\n"
      "    <keyword id=\"org.orva.views.xnat.treebrowser.ViewKeyword\" label=\"Data Loading\"/>\r\n"
      "  </extension>\r\n"
      "</plugin>\r\n",
      { "QorvaXnatTreeBrowserView", "QorvaXnatConnectionPreferencePage", "QorvaUploadToXNATAction" },
      { "resources/xnat_treebrowser_icon.png" },
      "org_orva_gui_qt_xnatinterface" },
    xnatplugintest::XnatPlugins());
}

TEST(XnatPlugin, KeepsItsContextsWhileStartedAndContributesItsPage)
{
  {
    tarvic::testing::FrameworkRun run(xnatplugintest::XnatPlugins());
    ASSERT_EQ(run.Framework().getPlugin("org.orva.gui.qt.xnat")->getState(), zorbPlugin::ACTIVE);
    ASSERT_NE(org_orva_gui_qt_xnatinterface_Activator::GetPluginContext(), nullptr);
    nub::ModuleContext * module = org_orva_gui_qt_xnatinterface_Activator::GetXnatModuleContext();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetModule()->GetName(), "org_orva_gui_qt_xnat");

    const sylv::PreferencePageRegistry pages(sylv::Platform::GetExtensionRegistry());
    const sylv::PreferencePageRegistry::Page page = pages.Find(xnatplugintest::PageId);
    EXPECT_EQ(page.name, "Xnat Connection");
    EXPECT_EQ(page.keywords, (QStringList{ "xnat session connection login settings server address port username password "
                                           "download path network proxy silent mode test connection",
                                           "allow unencrypted connection http https CA certificates" }));
    // The preferences dialog finds the page by what users search for.
    QorvaPreferencesDialog dialog;
    dialog.SetFilter("proxy");
    EXPECT_TRUE(dialog.GetVisiblePageIds().contains(xnatplugintest::PageId));
    dialog.SetFilter("certificates");
    EXPECT_TRUE(dialog.GetVisiblePageIds().contains(xnatplugintest::PageId));
  }
  EXPECT_EQ(org_orva_gui_qt_xnatinterface_Activator::GetPluginContext(), nullptr);
  EXPECT_EQ(org_orva_gui_qt_xnatinterface_Activator::GetXnatModuleContext(), nullptr);
}

const QString Description = QStringLiteral("Search, browse and view the data in a XNAT-Installation");

/** The entry of that object name in the menu bar's menus and their submenus (null when none). */
QAction * MenuEntry(QMenuBar * bar, const QString & objectName, QMenu ** within)
{
  QList<QMenu *> menus;
  for (QAction * action : bar->actions())
  {
    if (action->menu())
      menus << action->menu();
  }
  while (!menus.isEmpty())
  {
    QMenu * menu = menus.takeFirst();
    for (QAction * action : menu->actions())
    {
      if (action->menu())
        menus << action->menu();
      else if (action->objectName() == objectName)
      {
        *within = menu;
        return action;
      }
    }
  }
  return nullptr;
}

TEST(XnatPlugin, TheShowViewEntryTellsTheViewsDescriptionAndTheViewIsFoundByItsKeywords)
{
  tarvic::testing::FrameworkRun run(xnatplugintest::XnatPlugins());
  tarvic::testing::DataManagerAdvisor advisor;
  tarvic::testing::RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    const sylv::IViewDescriptor::Pointer view = workbench->GetViewRegistry()->Find(QorvaXnatTreeBrowserView::ViewId);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetDescription(), Description);
    EXPECT_EQ(view->GetKeywords(), (QStringList{ "DICOM", "Data Source", "Import", "Data Handling", "Data Loading" }));
    EXPECT_FALSE(view->GetImageDescriptor().isNull());

    auto * window = qobject_cast<QMainWindow *>(workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl());
    ASSERT_TRUE(window);
    QMenu * showView = nullptr;
    QAction * entry = MenuEntry(window->menuBar(), QorvaXnatTreeBrowserView::ViewId, &showView);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), "XNAT Tree Browser");
    EXPECT_EQ(entry->toolTip(), Description);
    ASSERT_TRUE(showView->toolTipsVisible());

    // Pointing at the entry in the open menu shows the description.
    window->show();
    showView->popup(window->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(showView));
    const QRect rect = showView->actionGeometry(entry);
    QCursor::setPos(showView->mapToGlobal(rect.center()));
    showView->setActiveAction(entry);
    QHelpEvent help(QEvent::ToolTip, rect.center(), showView->mapToGlobal(rect.center()));
    QApplication::sendEvent(showView, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), Description);
    const QString folder = qEnvironmentVariable("TARVIC_SCREENSHOT_DIR");
    if (!folder.isEmpty())
    {
      QTest::qWait(200); // the menu and the tip reach the display
      EXPECT_TRUE(QToolTip::isVisible());
      window->screen()->grabWindow(0).save(folder + "/xnat-show-view-tooltip.png");
    }
    QToolTip::hideText();
    showView->hide();
  });
}

} // namespace
