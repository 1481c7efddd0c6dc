// The render window editor in the extended application: opened with every page on the active
// storage, reached by views as the render window part, re-initialised by the rendering manager;
// a DICOM series opened with File > Open shown in its three planes.
#include "QorvaRenderWindow.h"
#include "orvaDataStorageEditorInput.h"
#include "orvaDialogRecorder.h"
#include "orvaFileDialogTesting.h"
#include "orvaImage.h"
#include "orvaScreenshotTesting.h"
#include "orvaWorkbenchUtil.h"
#include "sylvExtensionPointIds.h"
#include "sylvIApplication.h"
#include "sylvIWorkbench.h"
#include "sylvIWorkbenchPage.h"
#include "tarvicDicomSeries.h"
#include "tarvicProgramRunner.h"
#include "tarvicWorkbenchTesting.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

const QString EDITOR_ID = QStringLiteral("org.orva.editors.stdmultiwidget");

// Turns plug-in names into library paths in the folder of built plug-ins. A plug-in that the
// extended application comes to need has to be added here as well.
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
  // A failed ASSERT returns from this helper only; the calling test carries on after the call.
  ASSERT_TRUE(extension) << "the extended application is not contributed";
  sylv::ConfigurationElement::Pointer runElement = extension->GetConfigurationElements().first()->GetChildren("run").first();
  QObject * object = runElement->CreateExecutableExtension();
  // The object is kept as a QObject too, because that is the pointer the element takes back for
  // destruction.
  auto * application = qobject_cast<sylv::IApplication *>(object);
  ASSERT_TRUE(application);
  tarvic::testing::RunApplication(*application, body);
  runElement->DestroyExecutableExtension(object);
}

// A short-valued image of 9 x 7 x 5 voxels. The sizes differ, so a count of 5 slices can only come
// from the third dimension.
orva::Image::Pointer SmallImage()
{
  auto image = orva::Image::New();
  const unsigned int sizes[3] = { 9, 7, 5 };
  image->Initialize(orva::PixelType::Scalar(orva::PixelType::ComponentType::SHORT), 3, sizes);
  return image;
}

// Counts the windows registered with the one shared rendering manager, not those of a single
// editor, so the test compares against a count taken beforehand.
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
    // NONE looks for a part without opening one, so finding it shows that the page came up with
    // the editor.
    orva::IRenderWindowPart * part = orva::WorkbenchUtil::GetRenderWindowPart(page, orva::IRenderWindowPart::NONE);
    ASSERT_TRUE(part);
    // QMap returns its keys sorted, hence the alphabetical list.
    EXPECT_EQ(part->GetRenderWindows().keys(), (QStringList{ "3d", "axial", "coronal", "sagittal" }));
    EXPECT_EQ(part->GetActiveRenderWindow(), part->GetRenderWindow("axial"));
    EXPECT_EQ(part->GetRenderWindow("3d")->GetMapperId(), orva::IRenderWindow::Standard3D);
    EXPECT_EQ(part->GetRenderingManager(), orva::RenderingManager::GetInstance());
    EXPECT_EQ(RegisteredWindows(), before + 4);
    for (orva::IRenderWindow * window : part->GetRenderWindows())
    {
      auto * renderWindow = dynamic_cast<orva::RenderWindowBase *>(window);
      ASSERT_TRUE(renderWindow);
      // Compares pointers: each window must render the active storage itself, not an equal one.
      EXPECT_EQ(renderWindow->GetRenderer()->GetDataStorage(), orva::WorkbenchUtil::GetActiveDataStorage().GetPointer());
    }
    sylv::IEditorInput::Pointer input(
      new orva::DataStorageEditorInput(orva::WorkbenchUtil::GetActiveDataStorageReference()));
    // The input is a new object, so finding the editor shows that inputs match by the storage they
    // refer to and not by identity. A single hit also rules out a second editor on that storage.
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
    // The axial window steps along the third dimension, which has 5 slices.
    EXPECT_EQ(axial->GetSliceNavigationController()->GetSlice()->GetSteps(), 5u);
    part->RequestUpdate(orva::RenderingManager::REQUEST_UPDATE_2DWINDOWS);
    // The requested update is carried out while events are processed, so this comes before the
    // mapper check.
    tarvic::testing::ProcessEvents();
    EXPECT_TRUE(axial->GetRenderer()->GetMapper(node));

    // Closed, its windows leave the manager; opened again, they show the data at once.
    page->CloseEditor(page->GetActiveEditor(), false);
    // Controls may be deleted a little after the editor closes; events are processed first so that
    // the count is final.
    tarvic::testing::ProcessEvents();
    EXPECT_EQ(RegisteredWindows(), before);
    EXPECT_FALSE(orva::WorkbenchUtil::GetRenderWindowPart(page, orva::IRenderWindowPart::NONE));
    // The part is fetched again because the earlier pointer belonged to the closed editor.
    part = orva::WorkbenchUtil::GetRenderWindowPart(page, orva::IRenderWindowPart::OPEN);
    ASSERT_TRUE(part);
    axial = dynamic_cast<orva::RenderWindowBase *>(part->GetRenderWindow("axial"));
    // No view initialisation is called after reopening: the 5 steps come from the editor itself,
    // which finds the image still in the storage while building its controls.
    EXPECT_EQ(axial->GetSliceNavigationController()->GetSlice()->GetSteps(), 5u);
  });
  // The application has ended, so the reopened editor's windows must have left the manager too.
  EXPECT_EQ(RegisteredWindows(), before);
}

/** The entry of that object name in the window's menus, or null. */
QAction * MenuEntry(sylv::IWorkbench * workbench, const QString & name)
{
  // The search is recursive, so submenus are covered, and it goes by object name, which does not
  // depend on the displayed text. The first match wins.
  for (QMenu * menu : workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl()->findChildren<QMenu *>())
  {
    for (QAction * action : menu->actions())
    {
      if (action->objectName() == name)
      {
        return action;
      }
    }
  }
  return nullptr;
}

orva::RenderWindowBase * RenderWindow(orva::IRenderWindowPart * part, const char * name)
{
  return dynamic_cast<orva::RenderWindowBase *>(part->GetRenderWindow(name));
}

/** CT values of a head-like phantom on a 64 x 72 x 48 grid of 3 x 3 x 4 mm: air, a skull around
 *  the brain, two ventricles. */
short HeadPhantom(unsigned int x, unsigned int y, unsigned int k)
{
  // Converts voxel indices to millimetres about the grid's centre. The middle of columns 0 to 63
  // is 31.5, so x = 0 lies at -94.5 mm and x = 63 at 94.5 mm.
  const double p[3] = { (x - 31.5) * 3.0, (y - 35.5) * 3.0, (k - 23.5) * 4.0 };
  // True inside or on the ellipsoid with centre (cx, cy, cz) and half-axes a, b and c, in
  // millimetres.
  const auto inside = [&p](double cx, double cy, double cz, double a, double b, double c) {
    const double u = (p[0] - cx) / a, v = (p[1] - cy) / b, w = (p[2] - cz) / c;
    return u * u + v * v + w * w <= 1.0;
  };
  // The checks go from the outside in and their order matters: a point in a ventricle lies in both
  // larger ellipsoids as well.
  if (!inside(0, 0, 0, 80, 100, 90))
  {
    return -1000;
  }
  // Points that passed the first check but fail this one form a shell 8 mm thick along each axis:
  // 80 - 72, 100 - 92 and 90 - 82.
  if (!inside(0, 0, 0, 72, 92, 82))
  {
    return 1200;
  }
  // Two mirrored ellipsoids: with centres at 12 mm and half-widths of 8 mm, each spans 4 to 20 mm
  // from the middle, which leaves 8 mm of brain between them.
  if (inside(-12, -5, 5, 8, 30, 14) || inside(12, -5, 5, 8, 30, 14))
  {
    return 5;
  }
  return 40;
}

// Goes from files on disk through the menu entry to the slice windows. Columns, rows and slices
// all differ in number, so swapped axes would show up as a wrong step count.
TEST(StdMultiWidgetEditor, AllFilesOfADicomSeriesOpenAsOneVolumeInTheThreePlanes)
{
  tarvic::testing::TemporaryFolder folder("dicom-open");
  tarvic::testing::DicomSeriesSpec head;
  head.columns = 64;
  head.rows = 72;
  head.slices = 48;
  head.columnSpacing = 3.0;
  head.rowSpacing = 3.0;
  head.sliceSpacing = 4.0;
  head.pixelValue = HeadPhantom;
  QStringList names;
  for (const auto & file : tarvic::testing::WriteDicomSeries(head, folder.Path()))
  {
    // Only the head series' names are collected, so the dialog gets 48 files although the folder
    // will hold more.
    names << QString::fromStdString(file.filename().string());
  }
  tarvic::testing::DicomSeriesSpec scout; // another series in the folder, not chosen
  // The changed UID makes these files a series of their own within the same folder.
  scout.seriesUid += ".2";
  scout.description = "Scout";
  scout.fileName = [](unsigned int k) { return "scout-" + std::to_string(k) + ".dcm"; };
  tarvic::testing::WriteDicomSeries(scout, folder.Path());

  tarvic::testing::FrameworkRun run(ExtApplicationPlugins());
  RunExtApplication(run, [&](sylv::IWorkbench * workbench) {
    QAction * open = MenuEntry(workbench, "QorvaFileOpenAction");
    ASSERT_TRUE(open);
    tarvic::testing::DialogRecorder dialogs;
    const QString chosen = QString::fromStdString(folder.Path().string());
    // The answer has to be in place before the action is triggered, because the dialog opens
    // during that call.
    dialogs.Answer([&](QDialog & dialog) { return tarvic::testing::ChooseFiles(dialog, chosen, names); });
    open->trigger();
    // Exactly one dialog means that no question or error box followed the file dialog.
    ASSERT_EQ(dialogs.Dialogs().size(), 1);

    // One node for the 48 files, named after the series; the scout stays on disk.
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    // A size of 1 rules out both a node per file and a node for the scout.
    ASSERT_EQ(storage->GetAll()->Size(), 1u);
    orva::DataNode * node = storage->GetNamedNode("Head CT");
    ASSERT_TRUE(node);
    auto * image = dynamic_cast<orva::Image *>(node->GetData());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetDimension(2), 48u);

    // The slice windows step through the volume's slices, rows and columns.
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    orva::IRenderWindowPart * part = orva::WorkbenchUtil::GetRenderWindowPart(page, orva::IRenderWindowPart::NONE);
    ASSERT_TRUE(part);
    // The test initialises no views itself, so these counts also show that opening the files did.
    // Axial steps through the 48 slices, sagittal through the 64 columns and coronal through the
    // 72 rows.
    EXPECT_EQ(RenderWindow(part, "axial")->GetSliceNavigationController()->GetSlice()->GetSteps(), 48u);
    EXPECT_EQ(RenderWindow(part, "sagittal")->GetSliceNavigationController()->GetSlice()->GetSteps(), 64u);
    EXPECT_EQ(RenderWindow(part, "coronal")->GetSliceNavigationController()->GetSlice()->GetSteps(), 72u);
    part->RequestUpdate(orva::RenderingManager::REQUEST_UPDATE_ALL);
    // Lets the requested updates run before the window is captured.
    tarvic::testing::ProcessEvents();
    tarvic::testing::SaveScreenshot(workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl(),
                                    "DicomSeries-three-planes");
  });
}

} // namespace
