// The femur plug-in as a plug-in (metadata, manifest, plugin.xml, registration, icon) and the
// view's form as the workbench builds it.
#include "FemurViewTesting.h"

#include "sylvExtensionType.h"
#include "sylvIViewRegistry.h"
#include "zorbPlugin.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace femurtesting;
using tarvic::testing::FrameworkRun;
using tarvic::testing::RunWorkbench;

// Looks at the plug-in from outside, first as a Qt library with its metadata, embedded resources
// and registered view class, then as the form that the workbench shows. The first test goes from
// the library file to the started framework, and from there to a view object built through the
// type registry. The second opens the view in a running workbench and walks its layouts by object
// name. Texts, sizes and resource bytes are compared exactly, so an edit of the form or the
// manifest has to be matched here.
TEST(FemurPlugin, QtMetadataManifestPluginXmlAndTheRegisteredView)
{
  // Qt can read this metadata without loading the library, so these checks come before the
  // framework is started.
  QPluginLoader loader(tarvic::testing::PluginLibrary(tarvic::testing::BuiltPluginFolder(), "Daro.Plugin.Femur"));
  const QJsonObject metaData = loader.metaData();
  EXPECT_EQ(metaData.value("IID").toString(), "Daro_Plugin_Femur");
  EXPECT_EQ(metaData.value("className").toString(), "Daro_Plugin_Femur_Activator");
  EXPECT_FALSE(metaData.value("debug").toBool());
  EXPECT_TRUE(metaData.value("MetaData").toObject().isEmpty());
  EXPECT_TRUE(loader.fileName().endsWith("/libDaro_Plugin_Femur.so"));

  // Starting the framework activates the plug-in and registers its extension types; the type
  // lookups further down depend on it.
  FrameworkRun run(FemurPlugins());
  QSharedPointer<zorbPlugin> plugin = run.Framework().getPlugin("Daro.Plugin.Femur");
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->getState(), zorbPlugin::ACTIVE);
  QObject * activator = loader.instance();
  ASSERT_TRUE(activator);
  // Qt keeps one root object per loaded plug-in, so a second call must return the same activator.
  EXPECT_EQ(loader.instance(), activator);
  // The meta object gives the class name with its namespace, whereas the className entry in the
  // metadata above has none.
  EXPECT_STREQ(activator->metaObject()->className(), "orva::Daro_Plugin_Femur_Activator");
  // qt_metacast returns null for an unknown name. The activator must answer both to the
  // interface's class name and to its interface ID.
  EXPECT_TRUE(activator->qt_metacast("zorbPluginActivator"));
  EXPECT_TRUE(activator->qt_metacast("org.plexara.pluginfw.pluginactivator"));

  // The comparison is byte for byte, including the CRLF line ends and the empty line that closes
  // the manifest.
  EXPECT_EQ(plugin->getResource("META-INF/MANIFEST.MF"), QByteArray("Plugin-SymbolicName: Daro.Plugin.Femur\r\n"
                                                                    "Plugin-Name: Femur\r\n"
                                                                    "Require-Plugin: org.orva.gui.qt.common\r\n"
                                                                    "Plugin-Vendor: Brantel\r\n"
                                                                    "Plugin-Version: 0.1\r\n\r\n"));
  const QByteArray xml = plugin->getResource("plugin.xml");
  EXPECT_EQ(xml, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<plugin>\r\n"
                            "  <extension point=\"org.sylvar.ui.views\">\r\n"
                            "    <view id=\"org.orva.views.darofemurplugin\" name=\"DaroFemurPlugin\" "
                            "class=\"DaroFemurPlugin\" icon=\"resources/icon.xpm\"/>\r\n"
                            "  </extension>\r\n"
                            "</plugin>\r\n"));
  EXPECT_EQ(sylv::ExtensionType::typesOf("Daro.Plugin.Femur"), QStringList{ "DaroFemurPlugin" });

  // The lookup turns the class name from plugin.xml into a type number, and that number is what
  // constructs and destroys the view.
  const int type = sylv::ExtensionType::type("DaroFemurPlugin");
  QObject * view = sylv::ExtensionType::construct(type);
  ASSERT_TRUE(view);
  EXPECT_STREQ(view->metaObject()->className(), "DaroFemurPlugin");
  EXPECT_TRUE(view->qt_metacast("QorvaAbstractView"));
  // methodOffset() skips the inherited methods, so offsets 0, 1 and 2 are the first three that the
  // view class declares itself. Putting another slot or signal before them breaks these lines.
  EXPECT_EQ(view->metaObject()->method(view->metaObject()->methodOffset()).methodSignature(), "SetDirectory()");
  EXPECT_EQ(view->metaObject()->method(view->metaObject()->methodOffset() + 1).methodSignature(), "Segmentation()");
  EXPECT_EQ(view->metaObject()->method(view->metaObject()->methodOffset() + 2).methodSignature(), "Postprocessing()");
  // The view was built through its type number, so it is destroyed the same way.
  sylv::ExtensionType::destroy(type, view);
  // Destroying a null pointer has to be accepted as well.
  sylv::ExtensionType::destroy(type, nullptr);

  // The icon: 16 x 16, every pixel red.
  const QByteArray xpm = plugin->getResource("resources/icon.xpm");
  QImage icon;
  // The format is named because the data comes from memory, with no file extension to tell it.
  ASSERT_TRUE(icon.loadFromData(xpm, "XPM"));
  EXPECT_EQ(icon.size(), QSize(16, 16));
  for (int y = 0; y < 16; ++y)
  {
    for (int x = 0; x < 16; ++x)
    {
      EXPECT_EQ(icon.pixelColor(x, y), QColor("#FF0000")) << x << "," << y;
    }
  }
}

TEST(FemurPlugin, TheFormAsTheWorkbenchShowsIt)
{
  FrameworkRun run(FemurPlugins());
  FemurAdvisor advisor;
  RunWorkbench(advisor, [](sylv::IWorkbench * workbench) {
    // The view is found by the ID from plugin.xml, while the label is the name attribute given
    // there.
    sylv::IViewDescriptor::Pointer descriptor = workbench->GetViewRegistry()->Find("org.orva.views.darofemurplugin");
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(descriptor->GetLabel(), "DaroFemurPlugin");
    EXPECT_FALSE(descriptor->GetImageDescriptor().isNull());

    FemurView femur(workbench);
    ASSERT_TRUE(femur.view);
    EXPECT_EQ(femur.view->metaObject()->className(), QByteArray("DaroFemurPlugin"));
    // The form's top widget is reached as the parent of one of its direct children.
    QWidget * top = femur.warning->parentWidget();
    EXPECT_EQ(top->windowTitle(), "QorvaTemplate");
    EXPECT_EQ(top->minimumSize(), QSize(0, 0));
    auto * column = qobject_cast<QVBoxLayout *>(top->layout());
    ASSERT_TRUE(column);
    EXPECT_EQ(column->objectName(), "verticalLayout");
    EXPECT_EQ(column->spacing(), 6);
    EXPECT_EQ(column->contentsMargins(), QMargins(11, 11, 11, 11));
    QStringList order;
    for (int i = 0; i < column->count(); ++i)
    {
      // A spacer item has no widget and so no object name; the placeholder keeps its position in
      // the list.
      order << (column->itemAt(i)->widget() ? column->itemAt(i)->widget()->objectName() : "(spacer)");
    }
    EXPECT_EQ(order, (QStringList{ "labelWarning", "m_WorkingDirLabel", "groupBox_2", "groupBox", "label_3", "m_OutputText",
                                   "(spacer)" }));
    // Index 6 is the last of the seven entries just compared.
    QSpacerItem * spacer = column->itemAt(6)->spacerItem();
    ASSERT_TRUE(spacer);
    EXPECT_EQ(spacer->sizeHint(), QSize(20, 40));
    EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    // The expanding height lets the spacer take up spare room below the log box.
    EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    EXPECT_EQ(femur.warning->text(), "Please select an image!");
    EXPECT_EQ(femur.warning->styleSheet(), "QLabel { color: rgb(255, 0, 0) }");
    // isHidden() tells whether the label itself was hidden, whatever the state of its parents, so
    // the check does not depend on the window being on screen.
    EXPECT_FALSE(femur.warning->isHidden());
    EXPECT_EQ(femur.workingDirLabel->text(), "Working Directory");
    EXPECT_EQ(femur.setDirectory->text(), "Set Directory");
    EXPECT_EQ(femur.setDirectory->toolTip(), "Do image processing");
    EXPECT_EQ(femur.segmentation->text(), "Segmentation");
    EXPECT_EQ(femur.post->text(), "Post-processing");
    EXPECT_TRUE(femur.setDirectory->isEnabled());
    EXPECT_TRUE(femur.segmentation->isEnabled());
    EXPECT_TRUE(femur.output->isReadOnly());

    auto * segmentationGroup = top->findChild<QGroupBox *>("groupBox_2");
    auto * postGroup = top->findChild<QGroupBox *>("groupBox");
    ASSERT_TRUE(segmentationGroup && postGroup);
    EXPECT_EQ(segmentationGroup->title(), "Segmentation");
    EXPECT_EQ(postGroup->title(), "Post-processing");
    auto * grid = qobject_cast<QGridLayout *>(postGroup->layout());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->objectName(), "gridLayout");
    EXPECT_EQ(grid->contentsMargins(), QMargins(11, 11, 11, 11));
    // Returns row, column, row span and column span in that order, so one comparison covers a
    // widget's whole place in the grid.
    const auto position = [grid](QWidget * widget) {
      int row, column, rowSpan, columnSpan;
      grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
      return QList<int>{ row, column, rowSpan, columnSpan };
    };
    EXPECT_EQ(position(top->findChild<QLabel *>("label")), (QList<int>{ 0, 0, 1, 1 }));
    EXPECT_EQ(position(top->findChild<QLabel *>("label_2")), (QList<int>{ 0, 1, 1, 1 }));
    EXPECT_EQ(position(femur.ct), (QList<int>{ 1, 0, 1, 1 }));
    EXPECT_EQ(position(femur.label), (QList<int>{ 1, 1, 1, 1 }));
    // The button sits in the third row and spans both columns, below the CT and label boxes.
    EXPECT_EQ(position(femur.post), (QList<int>{ 2, 0, 1, 2 }));
    EXPECT_EQ(top->findChild<QLabel *>("label")->text(), "CT Image");
    EXPECT_EQ(top->findChild<QLabel *>("label_2")->text(), "Label Map");
    EXPECT_EQ(top->findChild<QLabel *>("label_3")->text(), "Progress Info.");
    EXPECT_EQ(segmentationGroup->layout()->objectName(), "gridLayout_2");
  });
}
