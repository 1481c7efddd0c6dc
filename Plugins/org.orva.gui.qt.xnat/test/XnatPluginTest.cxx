// The XNAT plug-in as the framework reads and starts it: Qt metadata with its suffixed IID, the
// manifest, plugin.xml, the registered view and page (with its keywords), and the activator's two
// contexts.
#include "XnatPluginTesting.h"
#include "org_orva_gui_qt_xnatinterface_Activator.h"

#include "nubModule.h"
#include "orvaPluginTesting.h"
#include "sylvPlatform.h"
#include "sylvPreferencePageRegistry.h"
#include "tarvicWorkbenchTesting.h"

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
      "    <view id=\"org.orva.views.xnat.treebrowser\" name=\"XNAT Tree Browser\" "
      "icon=\"resources/xnat-treebrowser.png\" class=\"QorvaXnatTreeBrowserView\"/>\r\n"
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
      "</plugin>\r\n",
      { "QorvaXnatTreeBrowserView", "QorvaXnatConnectionPreferencePage", "QorvaUploadToXNATAction" },
      { "resources/xnat-treebrowser.png" },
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

} // namespace
