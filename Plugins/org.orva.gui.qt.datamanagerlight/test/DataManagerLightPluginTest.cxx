// The light data manager's plug-in: metadata, activator, manifest, plugin.xml, registration and
// the icons its widgets use.
#include "orvaPluginTesting.h"
#include "orvaViewTesting.h"

#include <gtest/gtest.h>

TEST(DataManagerLightPlugin, SkeletonAsTheWorkbenchReadsIt)
{
  // The expected manifest and plugin.xml are written out in full, with CRLF line ends, the blank
  // line that closes the manifest and the two spaces inside the view's name. The class in the view
  // element appears again in the list of types, and the view's icon is listed both bare and with
  // the "resources/" prefix that plugin.xml uses, so a rename has to be carried through all of
  // these places.
  tarvic::testing::ExpectPluginSkeleton(
    { "org.orva.gui.qt.datamanagerlight",
      "orva::PluginActivator",
      "Plugin-SymbolicName: org.orva.gui.qt.datamanagerlight\r\n"
      "Plugin-ContactAddress: https://www.orva-platform.org\r\n"
      "Plugin-Name: ORVA Data Manager Light\r\n"
      "Require-Plugin: org.orva.gui.qt.common\r\n"
      "Plugin-Vendor: Brantel, Lumarch\r\n"
      "Plugin-Version: 1.0.0\r\n\r\n",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<plugin>\r\n"
      "  <extension point=\"org.sylvar.ui.views\">\r\n"
      "    <category id=\"org.orva.views.general\" name=\"ORVA General\"/>\r\n"
      "    <view id=\"org.orva.views.datamanagerlight\" name=\"Data  Manager Light\" category=\"General\" "
      "icon=\"resources/DataManagerLight.png\" class=\"QorvaDataManagerLightView\"/>\r\n"
      "  </extension>\r\n"
      "</plugin>\r\n",
      { "QorvaDataManagerLightView" },
      { "Image_24.png", "Load_48.png", "Remove_48.png", "DataManagerLight.png", "resources/DataManagerLight.png" } },
    tarvic::testing::ViewPlugins({ "org.orva.gui.qt.datamanagerlight" }));
}
