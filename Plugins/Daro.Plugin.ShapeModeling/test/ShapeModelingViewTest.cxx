// The plug-in and the view's form: metadata, manifest, plugin.xml, the registered class, the
// form's widgets and defaults, the working-directory dialog and the UpdateView slot.
#include "ShapeModelingTestSupport.h"

#include "orvaRenderingManager.h"
#include "orvaWorkbenchUtil.h"
#include "sylvExtensionType.h"
#include "zorbPlugin.h"

#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPluginLoader>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;

// Takes the library in three stages: as a bare Qt plug-in read without the framework, then as an
// active plug-in inside a running framework, then as the supplier of one class that is constructed
// and destroyed by its registered name. The later stages need `run` to stay alive, so it is
// declared in the test's own scope.
TEST(ShapeModelingPlugin, MetadataManifestPluginXmlAndTheRegisteredView)
{
  QPluginLoader loader(tarvic::testing::PluginLibrary(tarvic::testing::BuiltPluginFolder(), "Daro.Plugin.ShapeModeling"));
  EXPECT_TRUE(loader.fileName().endsWith("libDaro_Plugin_ShapeModeling.so"));
  // metaData() reads the JSON that moc embeds in the library, so these values can be had before
  // instance() loads any code.
  const QJsonObject metaData = loader.metaData();
  EXPECT_EQ(metaData.value("IID").toString(), "Daro_Plugin_ShapeModeling");
  EXPECT_EQ(metaData.value("className").toString(), "Daro_Plugin_ShapeModeling_Activator");
  EXPECT_FALSE(metaData.value("debug").toBool());
  EXPECT_TRUE(metaData.value("MetaData").toObject().isEmpty());
  // The first instance() call loads the library and creates its root object. The second must hand
  // back that same object, since Qt keeps one root component per loaded library.
  QObject * activator = loader.instance();
  ASSERT_TRUE(activator);
  EXPECT_EQ(loader.instance(), activator);
  // The meta-object's name carries the namespace, while the `className` in the embedded JSON above
  // is the bare class name. The two expectations therefore differ on purpose.
  EXPECT_STREQ(activator->metaObject()->className(), "orva::Daro_Plugin_ShapeModeling_Activator");
  // qt_metacast answers null for a name it does not know. The activator has to answer both to the
  // interface's class name and to its interface identifier, the string a qobject_cast to the
  // interface looks up.
  EXPECT_TRUE(activator->qt_metacast("zorbPluginActivator"));
  EXPECT_TRUE(activator->qt_metacast("org.plexara.pluginfw.pluginactivator"));

  FrameworkRun run(ShapeModelingPlugins());
  QSharedPointer<zorbPlugin> plugin = run.Framework().getPlugin("Daro.Plugin.ShapeModeling");
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->getState(), zorbPlugin::ACTIVE);
  // The whole manifest is compared byte for byte, including the CRLF line ends and the blank line
  // that closes it.
  EXPECT_EQ(plugin->getResource("META-INF/MANIFEST.MF"), QByteArray("Plugin-SymbolicName: Daro.Plugin.ShapeModeling\r\n"
                                                                    "Plugin-Name: ShapeModeling\r\n"
                                                                    "Require-Plugin: org.orva.gui.qt.common\r\n"
                                                                    "Plugin-Vendor: Brantel\r\n"
                                                                    "Plugin-Version: 0.1\r\n\r\n"));
  const QByteArray xml = plugin->getResource("plugin.xml");
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<plugin>"));
  // Equal counts mean that each line feed follows a carriage return. One bare "\n" would raise the
  // left count alone.
  EXPECT_EQ(xml.count('\n'), xml.count("\r\n"));
  // Has to stop the test on failure, because first() on an empty list is not allowed.
  ASSERT_EQ(plugin->getExtensions().size(), 1);
  sylv::Extension::Pointer views = plugin->getExtensions().first();
  EXPECT_EQ(views->GetExtensionPointUniqueIdentifier(), "org.sylvar.ui.views");
  // value(0) gives a null pointer when there are no elements, which the assertion below catches
  // before the attributes are read.
  sylv::ConfigurationElement::Pointer view = views->GetConfigurationElements().value(0);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetAttribute("id"), "org.orva.views.shapemodeling");
  EXPECT_EQ(view->GetAttribute("name"), "ShapeModeling");
  EXPECT_EQ(view->GetAttribute("class"), "ShapeModeling");
  EXPECT_EQ(view->GetAttribute("icon"), "resources/icon.xpm");
  // The name in the view's `class` attribute, the class the plug-in names and the type registered
  // for it must agree, because the view is constructed from that string further down.
  EXPECT_EQ(tarvic::testing::NamedClasses(*plugin), QStringList{ "ShapeModeling" });
  EXPECT_EQ(sylv::ExtensionType::typesOf("Daro.Plugin.ShapeModeling"), QStringList{ "ShapeModeling" });

  // The icon: a plain red square of 16 by 16.
  QImage icon;
  ASSERT_TRUE(icon.loadFromData(plugin->getResource("resources/icon.xpm"), "XPM"));
  EXPECT_EQ(icon.size(), QSize(16, 16));
  // Two opposite corners are sampled. rgb() yields a fully opaque value, so a transparent pixel
  // would fail as well as one of another colour.
  EXPECT_EQ(icon.pixel(0, 0), QColor("#FF0000").rgb());
  EXPECT_EQ(icon.pixel(15, 15), QColor("#FF0000").rgb());

  const int type = sylv::ExtensionType::type("ShapeModeling");
  QObject * object = sylv::ExtensionType::construct(type);
  ASSERT_TRUE(object);
  EXPECT_STREQ(object->metaObject()->className(), "ShapeModeling");
  EXPECT_TRUE(object->qt_metacast("QorvaAbstractView"));
  QStringList methods;
  // Starting at methodOffset() skips what is inherited from QObject and the view base class. The
  // list keeps moc's order, so moving a slot in the class declaration changes the result just as
  // renaming one does.
  for (int i = object->metaObject()->methodOffset(); i < object->metaObject()->methodCount(); ++i)
  {
    methods << QString::fromLatin1(object->metaObject()->method(i).methodSignature());
  }
  EXPECT_EQ(methods, (QStringList{ "Tem_OpenDirectory()", "Tem_Construct()", "Ind_SelectTemplate()", "Ind_Model()",
                                   "SetWorkingDirectory()",
                                   "UpdateView(orva::RenderingManager::Pointer,orva::DataStorage::Pointer,bool)",
                                   "GetModelingParameters()", "Measurement()" }));
  // The object goes back through the same type number that constructed it. The call with null
  // after it only has to return.
  sylv::ExtensionType::destroy(type, object);
  sylv::ExtensionType::destroy(type, nullptr);
}

namespace
{

// One expected cell of a grid layout: the widget's object name, where it sits and the text it
// shows. There is no row span, because the comparison expects 1 for each widget.
struct GridPlace
{
  const char * widget;
  int row, column, columnSpan;
  // The caption of a button or label, the content of a line edit, or the current item of a combo
  // box.
  const char * text;
};

} // namespace

TEST(ShapeModelingView, FormHoldsEveryWidgetInItsPlaceWithItsDefault)
{
  RunShapeModelingWorkbench([](const QString &, sylv::IWorkbench * workbench) {
    ShapeModelingUnderTest view(workbench);
    // The form is reached as the parent of a widget that sits directly in it; a widget inside one
    // of the group boxes would lead to the box instead.
    auto * form = view.Widget<QWidget>("m_WorkingDirBtn")->parentWidget();
    EXPECT_EQ(form->windowTitle(), "QorvaTemplate");
    auto * top = qobject_cast<QVBoxLayout *>(form->layout());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->objectName(), "verticalLayout");
    EXPECT_EQ(top->spacing(), 6);
    EXPECT_EQ(top->contentsMargins(), QMargins(11, 11, 11, 11));
    // Six widgets and one spacer. The accesses below dereference items 0 to 6 unchecked, so a
    // shorter layout must end the test here.
    ASSERT_EQ(top->count(), 7);
    QStringList items;
    // Stops before item 6, the spacer, whose widget() is null.
    for (int i = 0; i < 6; ++i)
    {
      items << top->itemAt(i)->widget()->objectName();
    }
    EXPECT_EQ(items,
              (QStringList{ "m_WorkingDirBtn", "groupBox", "groupBox_2", "groupBox_3", "m_ProgressBar", "m_Output" }));
    ASSERT_TRUE(top->itemAt(6)->spacerItem());
    EXPECT_EQ(top->itemAt(6)->spacerItem()->sizeHint(), QSize(20, 40));
    // The expanding spacer takes up spare height below the widgets.
    EXPECT_EQ(top->itemAt(6)->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    EXPECT_EQ(view.Widget<QPushButton>("m_WorkingDirBtn")->text(), "Set Working Directory");
    EXPECT_EQ(view.Widget<QGroupBox>("groupBox")->title(), "Template Construction");
    EXPECT_EQ(view.Widget<QGroupBox>("groupBox_2")->title(), "Individual Shape Modeling");
    EXPECT_EQ(view.Widget<QGroupBox>("groupBox_3")->title(), "Alignment and Deformity Computation");

    // The table is the full content of each grid, since its number of rows is also the expected
    // item count. In gridLayout_2 no widget starts in column 2 or row 4; the template button at
    // column 0 with span 4 covers columns 0 to 3.
    const struct
    {
      const char * layout;
      std::vector<GridPlace> places;
    } grids[] = {
      { "gridLayout",
        { { "m_Template_OpenBtn", 0, 0, 2, "Open Image Directory" },
          { "label_11", 1, 0, 1, "Vertices" },
          { "m_Template_NVerticesInput", 1, 1, 1, "3000" },
          { "m_Template_ConstructBtn", 2, 0, 2, "Template Construction" } } },
      { "gridLayout_2",
        { { "m_Ind_SelectTemplateBtn", 0, 0, 4, "Select Template" },
          { "label", 1, 0, 1, "MinAlpha" },
          { "label_2", 1, 1, 1, "MaxAlpha" },
          { "label_3", 1, 3, 1, "Threshold" },
          { "m_Ind_MinAlpahInput", 2, 0, 1, "1.0" },
          { "m_Ind_MaxAlpahInput", 2, 1, 1, "5.0" },
          { "m_Ind_ThresholdInput", 2, 3, 1, "0.01" },
          { "label_4", 3, 0, 1, "MinNeighbor" },
          { "label_5", 3, 1, 1, "MaxNeighbor" },
          { "label_6", 3, 3, 1, "Edge" },
          { "m_Ind_MinNeighborInput", 5, 0, 1, "1" },
          { "m_Ind_MaxNeighborInput", 5, 1, 1, "3" },
          { "m_Ind_EdgeInput", 5, 3, 1, "0.1" },
          { "label_7", 6, 0, 1, "Intensity" },
          { "label_8", 6, 1, 1, "Search (mm)" },
          { "label_10", 6, 3, 1, "Iteration" },
          { "m_Ind_IntensityInput", 7, 0, 1, "1" },
          { "m_Ind_SearchInput", 7, 1, 1, "10" },
          { "m_Ind_IterationInput", 7, 3, 1, "1000" },
          { "label_9", 8, 0, 1, "Initialization" },
          { "m_Ind_InitializationCbx", 8, 1, 1, "Similarity" },
          { "m_Ind_ModelBtn", 8, 3, 1, "Modeling" } } },
      { "gridLayout_3", { { "m_MeasurementBtn", 0, 0, 1, "Measurement" } } },
    };
    for (const auto & grid : grids)
    {
      auto * layout = view.Window()->findChild<QGridLayout *>(grid.layout);
      ASSERT_TRUE(layout) << grid.layout;
      EXPECT_EQ(layout->spacing(), 6);
      EXPECT_EQ(layout->contentsMargins(), QMargins(11, 11, 11, 11));
      // Together with the lookup of each listed widget, this makes an extra widget in the grid
      // fail, not just a missing one.
      EXPECT_EQ(layout->count(), static_cast<int>(grid.places.size())) << grid.layout;
      for (const GridPlace & place : grid.places)
      {
        QWidget * widget = view.Widget<QWidget>(place.widget);
        ASSERT_TRUE(widget) << place.widget;
        int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
        layout->getItemPosition(layout->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
        // Compared as one list so that a failure prints all four numbers. For m_Ind_ThresholdInput
        // the expected list is 2, 3, 1, 1.
        EXPECT_EQ(QList<int>({ row, column, rowSpan, columnSpan }),
                  QList<int>({ place.row, place.column, 1, place.columnSpan }))
          << place.widget;
        QString text;
        // A widget of some other kind leaves `text` empty, which fails below because no row of the
        // table expects an empty text.
        if (auto * button = qobject_cast<QPushButton *>(widget))
          text = button->text();
        else if (auto * label = qobject_cast<QLabel *>(widget))
          text = label->text();
        else if (auto * edit = qobject_cast<QLineEdit *>(widget))
          text = edit->text();
        else if (auto * combo = qobject_cast<QComboBox *>(widget))
          text = combo->currentText();
        EXPECT_EQ(text, place.text) << place.widget;
      }
    }

    auto * combo = view.Widget<QComboBox>("m_Ind_InitializationCbx");
    QStringList choices;
    for (int i = 0; i < combo->count(); ++i)
    {
      choices << combo->itemText(i);
    }
    EXPECT_EQ(choices, (QStringList{ "No Initialization", "RigidBody", "Similarity", "Affine" }));
    // Index 2 is the third choice, Similarity, the same default the table checks by its text.
    // Reordering the choices would break this even if the text stayed.
    EXPECT_EQ(combo->currentIndex(), 2);
    auto * bar = view.Widget<QProgressBar>("m_ProgressBar");
    EXPECT_EQ(QList<int>({ bar->minimum(), bar->maximum(), bar->value() }), QList<int>({ 0, 100, 0 }));
    EXPECT_TRUE(view.Widget<QPlainTextEdit>("m_Output")->toPlainText().isEmpty());
  });
}

TEST(ShapeModelingView, WorkingDirectoryDialogAndUpdateView)
{
  RunShapeModelingWorkbench([](const QString & home, sylv::IWorkbench * workbench) {
    ShapeModelingUnderTest view(workbench);
    // An empty path is what a Qt directory dialog gives when it is cancelled. The log must then
    // still gain a line, with nothing after the colon.
    view.ClickAndAnswer("m_WorkingDirBtn", QString());
    // The space in the folder name checks that the path reaches the log whole and unquoted.
    const QString chosen = home + "/work dir";
    QDir().mkpath(chosen);
    view.ClickAndAnswer("m_WorkingDirBtn", chosen);
    EXPECT_EQ(view.LogLines(), (QStringList{ "Working Directory: ", "Working Directory: " + chosen }));
    EXPECT_EQ(view.LastDialog(), (QStringList{ "Open Directory", "All Files (*)", "folders only", "links kept" }));

    // UpdateView, reached by name: a redraw, or a re-initialisation to the storage's contents.
    CountingRenderWindow window;
    orva::RenderingManager::Pointer manager = orva::RenderingManager::GetInstance();
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    // invokeMethod matches the type names in Q_ARG as text against the slot's signature and
    // returns false if none fits, so the assertion also guards the spelling of the parameter
    // types. The counts can be read straight afterwards because the call is direct within one
    // thread.
    ASSERT_TRUE(QMetaObject::invokeMethod(view.View(), "UpdateView", Q_ARG(orva::RenderingManager::Pointer, manager),
                                          Q_ARG(orva::DataStorage::Pointer, storage), Q_ARG(bool, false)));
    // With the flag false the view asks for a redraw only: one update and no initialization.
    EXPECT_EQ(window.initializations, 0);
    EXPECT_EQ(window.updates, 1);
    ASSERT_TRUE(QMetaObject::invokeMethod(view.View(), "UpdateView", Q_ARG(orva::RenderingManager::Pointer, manager),
                                          Q_ARG(orva::DataStorage::Pointer, storage), Q_ARG(bool, true)));
    EXPECT_EQ(window.initializations, 1);
    // A null manager must be accepted and do nothing. The flag stays true so that any work done
    // would show as a second initialization.
    ASSERT_TRUE(QMetaObject::invokeMethod(view.View(), "UpdateView", Q_ARG(orva::RenderingManager::Pointer, nullptr),
                                          Q_ARG(orva::DataStorage::Pointer, storage), Q_ARG(bool, true)));
    EXPECT_EQ(window.initializations, 1);
  });
}
