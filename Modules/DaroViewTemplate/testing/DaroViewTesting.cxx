#include "DaroViewTesting.h"

#include "orvaPluginTesting.h"

#include "QorvaAbstractView.h"
#include "QorvaDataStorageTreeModel.h"
#include "QorvaExtWorkbenchWindowAdvisor.h"
#include "orvaWorkbenchUtil.h"
#include "sylvConfigurationElement.h"
#include "sylvExtensionType.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"
#include "zorbPlugin.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace daro::testing
{
namespace
{

QTreeView * DataManagerTree(sylv::IWorkbench * workbench)
{
  auto * window = qobject_cast<QMainWindow *>(workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl());
  return window ? window->findChild<QTreeView *>("QorvaDataManagerTree") : nullptr;
}

} // namespace

QStringList ViewPlugins(const QString & symbolicName)
{
  const QString built = tarvic::testing::BuiltPluginFolder();
  QStringList plugins;
  for (const char * name : {"org.sylvar.ui.qt", "org.orva.gui.qt.application", "org.orva.gui.qt.common",
                            "org.orva.gui.qt.datamanager", "org.orva.gui.qt.ext", "org.orva.gui.qt.extapplication"})
  {
    plugins << tarvic::testing::PluginLibrary(built, name);
  }
  return plugins << tarvic::testing::PluginLibrary(built, symbolicName);
}

sylv::WorkbenchWindowAdvisor * DataManagerAdvisor::CreateWindowAdvisor(sylv::IWorkbenchWindowConfigurer::Pointer configurer)
{
  return new QorvaExtWorkbenchWindowAdvisor(this, configurer);
}

QString DataManagerAdvisor::InitialPerspectiveId()
{
  return QStringLiteral("org.orva.extapp.defaultperspective");
}

bool RunWithView(tarvic::testing::FrameworkRun &, const QString & viewId,
                 const std::function<void(sylv::IWorkbench *, QWidget *)> & body)
{
  bool shown = false;
  DataManagerAdvisor advisor;
  tarvic::testing::RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    sylv::IViewPart::Pointer part = page->ShowView(viewId);
    auto * view = dynamic_cast<QorvaAbstractView *>(part.GetPointer());
    if (view == nullptr || view->GetRenderWindowPart() != nullptr || DataManagerTree(workbench) == nullptr)
    {
      ADD_FAILURE() << "the view " << viewId.toStdString() << " is not shown beside the data manager alone";
      return;
    }
    shown = true;
    body(workbench, workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl());
  });
  return shown;
}

orva::DataNode::Pointer AddNode(const char * name, orva::BaseData * data, orva::DataNode * parent,
                                orva::DataStorage * storage)
{
  orva::DataNode::Pointer node = orva::DataNode::New();
  if (name != nullptr)
  {
    node->SetName(name);
  }
  node->SetData(data);
  (storage != nullptr ? storage : orva::WorkbenchUtil::GetActiveDataStorage().GetPointer())->Add(node, parent);
  return node;
}

void SelectInDataManager(sylv::IWorkbench * workbench, const QList<orva::DataNode::Pointer> & nodes)
{
  QTreeView * tree = DataManagerTree(workbench);
  auto * model = qobject_cast<QorvaDataStorageTreeModel *>(tree->model());
  tree->selectionModel()->clearSelection();
  for (const orva::DataNode::Pointer & node : nodes)
  {
    tree->selectionModel()->select(model->GetIndex(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

QString AnswerModalDialog(const std::function<void()> & action, const std::function<void(QWidget *)> & answer)
{
  QString seen;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&]() {
    QWidget * dialog = QApplication::activeModalWidget();
    if (dialog == nullptr)
    {
      return;
    }
    poll.stop();
    auto * box = qobject_cast<QMessageBox *>(dialog);
    seen = box ? box->text() : dialog->windowTitle();
    answer(dialog);
  });
  poll.start();
  action();
  poll.stop();
  return seen;
}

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

void SaveScreenshot(QWidget * widget, const QString & name)
{
  const QString folder = qEnvironmentVariable("TARVIC_SCREENSHOT_DIR");
  if (!folder.isEmpty())
  {
    widget->grab().save(folder + "/" + name + ".png");
  }
}

void ExpectPluginSkeleton(const PluginSkeleton & expected)
{
  // Qt metadata and the one activator.
  tarvic::testing::ExpectPluginLibrary(expected.symbolicName, expected.activatorClass);

  // Manifest, plugin.xml and the registration, as the framework reads them.
  tarvic::testing::FrameworkRun run(ViewPlugins(expected.symbolicName));
  QSharedPointer<zorbPlugin> plugin = run.Framework().getPlugin(expected.symbolicName);
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->getState(), zorbPlugin::ACTIVE);
  EXPECT_EQ(plugin->getResource("META-INF/MANIFEST.MF"), expected.manifest);
  const QByteArray xml = plugin->getResource("plugin.xml");
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << xml.toStdString();
  EXPECT_EQ(xml.count('\n'), xml.count("\r\n"));

  const QList<sylv::Extension::Pointer> extensions = plugin->getExtensions();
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
  EXPECT_EQ(QString(view->metaObject()->className()), expected.viewClass);
  EXPECT_TRUE(dynamic_cast<QorvaAbstractView *>(view));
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
      ASSERT_EQ(icon.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
    }
  }
}

} // namespace daro::testing
