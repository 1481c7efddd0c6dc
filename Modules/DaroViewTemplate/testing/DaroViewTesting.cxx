/*
 * Shared GoogleTest checks for view plug-ins: one compares a built form with the expected
 * template, the other starts the framework with a plug-in and compares what it registers with the
 * expected skeleton. Both report mismatches through EXPECT and use ASSERT where later lines depend
 * on the result. A failed ASSERT leaves only the helper, so the calling test goes on unless it
 * checks for fatal failures itself.
 */
#include "DaroViewTesting.h"

#include "orvaPluginTesting.h"

#include "QorvaAbstractView.h"
#include "sylvConfigurationElement.h"
#include "sylvExtensionType.h"
#include "zorbPlugin.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpacerItem>

#include <gtest/gtest.h>

namespace daro::testing
{

// Three dimensions are passed although the last has size 1, giving 2 * 2 * 1 = 4 voxels of one
// unsigned char each; no voxel values are written here.
orva::Image::Pointer SmallImage()
{
  orva::Image::Pointer image = orva::Image::New();
  const unsigned int sizes[3] = {2, 2, 1};
  image->Initialize(orva::PixelType::Scalar(orva::PixelType::ComponentType::UCHAR), 3, sizes);
  return image;
}

void ExpectTemplateForm(QWidget * form, const QList<QWidget *> & widgets, const TemplateForm & expected)
{
  EXPECT_EQ(form->objectName(), expected.objectName);
  EXPECT_EQ(form->size(), expected.size);
  EXPECT_EQ(form->minimumSize(), QSize(0, 0));
  EXPECT_EQ(form->windowTitle(), "QorvaTemplate");
  auto * layout = qobject_cast<QVBoxLayout *>(form->layout());
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->objectName(), "verticalLayout");
  EXPECT_EQ(layout->spacing(), 6);
  EXPECT_EQ(layout->contentsMargins(), QMargins(11, 11, 11, 11));
  // The extra item is the spacer. This has to be fatal, because the loop and the spacer lookup
  // index the layout by the list's size: two widgets take items 0 and 1, the spacer item 2.
  ASSERT_EQ(layout->count(), widgets.size() + 1);
  for (int i = 0; i < widgets.size(); ++i)
  {
    EXPECT_EQ(layout->itemAt(i)->widget(), widgets[i]) << i;
  }
  QSpacerItem * spacer = layout->itemAt(widgets.size())->spacerItem();
  ASSERT_TRUE(spacer);
  EXPECT_EQ(spacer->sizeHint(), QSize(20, 220));
  EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
  EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

  // value() gives null for an index beyond the list, so a list that is too short fails the
  // assertion below instead of reading out of range.
  auto * label = qobject_cast<QLabel *>(widgets.value(0));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->objectName(), "labelWarning");
  EXPECT_EQ(label->text(), "Please select an image!");
  EXPECT_EQ(label->styleSheet(), "QLabel { color: rgb(255, 0, 0) }");
  auto * button = qobject_cast<QPushButton *>(widgets.value(1));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), expected.action);
  EXPECT_EQ(button->toolTip(), "Do image processing");
}

void ExpectPluginSkeleton(const PluginSkeleton & expected)
{
  // Qt metadata and the one activator.
  tarvic::testing::ExpectPluginLibrary(expected.symbolicName, expected.activatorClass);

  // Manifest, plugin.xml and the registration, as the framework reads them.
  tarvic::testing::FrameworkRun run(tarvic::testing::ViewPlugins({expected.symbolicName}));
  // The plug-in is looked up in the running framework, so `run` must stay alive for all the checks
  // that follow.
  QSharedPointer<zorbPlugin> plugin = run.Framework().getPlugin(expected.symbolicName);
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->getState(), zorbPlugin::ACTIVE);
  EXPECT_EQ(plugin->getResource("META-INF/MANIFEST.MF"), expected.manifest);
  const QByteArray xml = plugin->getResource("plugin.xml");
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << xml.toStdString();
  // Equal counts mean that each line feed is preceded by a carriage return; a single bare line
  // feed makes the first count larger.
  EXPECT_EQ(xml.count('\n'), xml.count("\r\n"));

  const QList<sylv::Extension::Pointer> extensions = plugin->getExtensions();
  // Fatal, since first() on an empty list is not allowed; the same holds for the views below.
  ASSERT_EQ(extensions.size(), 1);
  EXPECT_EQ(extensions.first()->GetExtensionPointUniqueIdentifier(), "org.sylvar.ui.views");
  const QList<sylv::ConfigurationElement::Pointer> views = extensions.first()->GetConfigurationElements();
  ASSERT_EQ(views.size(), 1);
  EXPECT_EQ(views.first()->GetName(), "view");
  EXPECT_EQ(views.first()->GetAttribute("id"), expected.viewId);
  EXPECT_EQ(views.first()->GetAttribute("name"), expected.viewName);
  EXPECT_EQ(views.first()->GetAttribute("class"), expected.viewClass);
  EXPECT_EQ(views.first()->GetAttribute("icon"), "resources/icon.xpm");
  EXPECT_EQ(sylv::ExtensionType::typesOf(expected.symbolicName), QStringList{expected.viewClass});

  const int type = sylv::ExtensionType::type(expected.viewClass);
  QObject * view = sylv::ExtensionType::construct(type);
  ASSERT_TRUE(view);
  // The meta-object reports the nearest class that declares Q_OBJECT, so a view lacking the macro
  // would show its base's name here.
  EXPECT_EQ(QString(view->metaObject()->className()), expected.viewClass);
  EXPECT_TRUE(dynamic_cast<QorvaAbstractView *>(view));
  // The view came from construct(), so it is given back through destroy() with the same type id.
  sylv::ExtensionType::destroy(type, view);
  sylv::ExtensionType::destroy(type, nullptr);

  // The icon: a plain red square of 16 by 16.
  const QImage icon = QImage::fromData(plugin->getResource("resources/icon.xpm"), "XPM");
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(16, 16));
  for (int y = 0; y < icon.height(); ++y)
  {
    for (int x = 0; x < icon.width(); ++x)
    {
      // pixel() includes alpha and qRgb() sets it to 255, so a transparent pixel fails as well.
      // ASSERT stops at the first wrong pixel instead of reporting up to 256.
      ASSERT_EQ(icon.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
    }
  }
}

} // namespace daro::testing
