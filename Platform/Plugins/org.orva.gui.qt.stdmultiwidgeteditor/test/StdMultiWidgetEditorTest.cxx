// The render window editor in the extended application: opened with every page on the active
// storage, reached by views as the render window part, re-initialised by the rendering manager.
#include "QorvaRenderWindow.h"
#include "orvaDataStorageEditorInput.h"
#include "orvaImage.h"
#include "orvaWorkbenchUtil.h"
#include "sylvExtensionPointIds.h"
#include "sylvIApplication.h"
#include "sylvIWorkbench.h"
#include "sylvIWorkbenchPage.h"
#include "tarvicWorkbenchTesting.h"

#include <gtest/gtest.h>

namespace
{

const QString EDITOR_ID = QStringLiteral("org.orva.editors.stdmultiwidget");

QStringList ExtApplicationPlugins()
{
  const QString built = tarvic::testing::BuiltPluginFolder();
  QStringList plugins;
  for (const char * name :
       { "org.sylvar.ui.qt", "org.orva.gui.qt.application", "org.orva.gui.qt.common", "org.orva.gui.qt.datamanager",
         "org.orva.gui.qt.ext", "org.orva.gui.qt.stdmultiwidgeteditor", "org.orva.gui.qt.extapplication" })
  {
    plugins << tarvic::testing::PluginLibrary(built, name);
  }
  return plugins;
}

/** Runs "org.orva.qt.extapplication" as the launcher does, with `body` in its event loop. */
void RunExtApplication(tarvic::testing::FrameworkRun & run, const std::function<void(sylv::IWorkbench *)> & body)
{
  sylv::Extension::Pointer extension = run.Framework().getExtensionRegistry()->GetExtension(
    sylv::ExtensionPointIds::APPLICATIONS, "org.orva.qt.extapplication");
  ASSERT_TRUE(extension) << "the extended application is not contributed";
  sylv::ConfigurationElement::Pointer runElement = extension->GetConfigurationElements().first()->GetChildren("run").first();
  QObject * object = runElement->CreateExecutableExtension();
  auto * application = qobject_cast<sylv::IApplication *>(object);
  ASSERT_TRUE(application);
  tarvic::testing::RunApplication(*application, body);
  runElement->DestroyExecutableExtension(object);
}

orva::Image::Pointer SmallImage()
{
  auto image = orva::Image::New();
  const unsigned int sizes[3] = { 9, 7, 5 };
  image->Initialize(orva::PixelType::Scalar(orva::PixelType::ComponentType::SHORT), 3, sizes);
  return image;
}

int RegisteredWindows()
{
  return static_cast<int>(orva::RenderingManager::GetInstance()->GetAllRegisteredRenderWindows().size());
}

TEST(StdMultiWidgetEditor, EveryPageShowsTheFourWindowsOfTheActiveStorage)
{
  tarvic::testing::FrameworkRun run(ExtApplicationPlugins());
  const int before = RegisteredWindows();
  RunExtApplication(run, [before](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    orva::IRenderWindowPart * part = orva::WorkbenchUtil::GetRenderWindowPart(page, orva::IRenderWindowPart::NONE);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetRenderWindows().keys(), (QStringList{ "3d", "axial", "coronal", "sagittal" }));
    EXPECT_EQ(part->GetActiveRenderWindow(), part->GetRenderWindow("axial"));
    EXPECT_EQ(part->GetRenderWindow("3d")->GetMapperId(), orva::IRenderWindow::Standard3D);
    EXPECT_EQ(part->GetRenderingManager(), orva::RenderingManager::GetInstance());
    EXPECT_EQ(RegisteredWindows(), before + 4);
    for (orva::IRenderWindow * window : part->GetRenderWindows())
    {
      auto * renderWindow = dynamic_cast<orva::RenderWindowBase *>(window);
      ASSERT_TRUE(renderWindow);
      EXPECT_EQ(renderWindow->GetRenderer()->GetDataStorage(), orva::WorkbenchUtil::GetActiveDataStorage().GetPointer());
    }
    sylv::IEditorInput::Pointer input(
      new orva::DataStorageEditorInput(orva::WorkbenchUtil::GetActiveDataStorageReference()));
    EXPECT_EQ(page->FindEditors(input, EDITOR_ID, sylv::IWorkbenchPage::MATCH_INPUT | sylv::IWorkbenchPage::MATCH_ID).size(),
              1);

    // Data loaded and the views re-initialised: the slice windows go through the image.
    auto node = orva::DataNode::New();
    node->SetName("image");
    node->SetData(SmallImage());
    orva::WorkbenchUtil::GetActiveDataStorage()->Add(node);
    EXPECT_TRUE(
      orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(orva::WorkbenchUtil::GetActiveDataStorage()));
    auto * axial = dynamic_cast<orva::RenderWindowBase *>(part->GetRenderWindow("axial"));
    EXPECT_EQ(axial->GetSliceNavigationController()->GetSlice()->GetSteps(), 5u);
    part->RequestUpdate(orva::RenderingManager::REQUEST_UPDATE_2DWINDOWS);
    tarvic::testing::ProcessEvents();
    EXPECT_TRUE(axial->GetRenderer()->GetMapper(node));

    // Closed, its windows leave the manager; opened again, they show the data at once.
    page->CloseEditor(page->GetActiveEditor(), false);
    tarvic::testing::ProcessEvents();
    EXPECT_EQ(RegisteredWindows(), before);
    EXPECT_FALSE(orva::WorkbenchUtil::GetRenderWindowPart(page, orva::IRenderWindowPart::NONE));
    part = orva::WorkbenchUtil::GetRenderWindowPart(page, orva::IRenderWindowPart::OPEN);
    ASSERT_TRUE(part);
    axial = dynamic_cast<orva::RenderWindowBase *>(part->GetRenderWindow("axial"));
    EXPECT_EQ(axial->GetSliceNavigationController()->GetSlice()->GetSteps(), 5u);
  });
  EXPECT_EQ(RegisteredWindows(), before);
}

} // namespace
