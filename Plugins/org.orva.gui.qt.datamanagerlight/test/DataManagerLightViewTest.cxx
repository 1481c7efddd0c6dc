// The light data manager in a running workbench with the render windows: real images loaded
// through its dialog (one file broken, one a surface), the current row as the one visible image,
// the label, and removing an image with the re-initialisation that follows.
#include "orvaDialogRecorder.h"
#include "orvaFileDialogTesting.h"
#include "orvaScreenshotTesting.h"
#include "orvaViewTesting.h"

#include "QorvaAbstractView.h"
#include "orvaIOUtil.h"
#include "orvaImage.h"
#include "orvaRenderWindowBase.h"
#include "orvaSurface.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"
#include "tarvicMeshFixture.h"
#include "tarvicProgramRunner.h"
#include "tarvicWorkbenchTesting.h"

#include <vtkPolyData.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>

namespace
{

namespace fs = std::filesystem;
using tarvic::testing::FrameworkRun;

/** Counts the requests the rendering manager passes to every window. */
class CountingWindow : public orva::IRenderWindow
{
public:
  // Adding the window here and removing it in the destructor ties the registration to the object's
  // scope, so the rendering manager is not left with a pointer to a destroyed window.
  CountingWindow() { orva::RenderingManager::GetInstance()->AddRenderWindow(this); }
  ~CountingWindow() override { orva::RenderingManager::GetInstance()->RemoveRenderWindow(this); }
  std::string GetName() const override { return "counting"; }
  MapperId GetMapperId() const override { return Standard3D; }
  // Nothing is drawn; the counter alone tells how many redraw requests arrived.
  void RequestUpdate() override { ++updates; }
  // Immediate updates are left out of the count, so the numbers expected below cover calls of
  // RequestUpdate alone.
  void ForceImmediateUpdate() override {}
  void InitializeView(const orva::BaseGeometry *, bool) override {}
  int updates = 0;
};

// Returns the texts in display order; a caller that does not care about the order sorts them
// itself.
QStringList Rows(const QListWidget * list)
{
  QStringList rows;
  for (int i = 0; i < list->count(); ++i)
  {
    rows << list->item(i)->text();
  }
  return rows;
}

// The lookup goes through the storage that is active at the time of the call, so it needs a
// running workbench. The tests take null to mean that no such node is left.
orva::DataNode * NodeNamed(const char * name)
{
  return orva::WorkbenchUtil::GetActiveDataStorage()->GetNamedNode(name);
}

// A node without a "visible" property counts as hidden, because the lookup has to succeed and the
// value has to be true. The node itself must exist.
bool IsVisible(const char * name)
{
  bool visible = false;
  return NodeNamed(name)->GetBoolProperty("visible", visible) && visible;
}

TEST(DataManagerLightView, RealImagesOneVisibleAtATimeAndRemovedWithAQuestion)
{
  const fs::path data = tarvic::testing::SharedDataDir();
  // Without the shared data the test is skipped, not failed. This one file is taken as the sign
  // that the others are there too.
  if (!fs::exists(data / "pyradiomics" / "breast1_image.nrrd"))
  {
    GTEST_SKIP() << "no shared data";
  }
  tarvic::testing::TemporaryFolder folder("datamanagerlight");
  // The links gather files from several data folders in one directory, so that a single file
  // dialog can choose them together with the broken file written below.
  fs::create_symlink(data / "pyradiomics" / "breast1_image.nrrd", folder / "breast1_image.nrrd");
  fs::create_symlink(data / "pyradiomics" / "prostate_phantom_subvolume.nrrd", folder / "prostate_phantom_subvolume.nrrd");
  fs::create_symlink(data / "totalsegmentator" / "head_small_ct" / "example_ct_sm.nii.gz", folder / "example_ct_sm.nii.gz");
  fs::create_symlink(data / "statismo" / "femur_meshes" / "VSD001_femur.vtk", folder / "VSD001_femur.vtk");
  // The header announces 40 x 40 x 40 = 64,000 shorts, which is 128,000 bytes, but only the four
  // bytes "1234" follow, so the image cannot be read in full.
  std::ofstream(folder / "broken.nrrd") << "NRRD0004\ntype: short\ndimension: 3\nsizes: 40 40 40\nencoding: raw\n\n1234";

  FrameworkRun run(
    tarvic::testing::ViewPlugins({ "org.orva.gui.qt.stdmultiwidgeteditor", "org.orva.gui.qt.datamanagerlight" }));
  tarvic::testing::DataManagerAdvisor advisor;
  tarvic::testing::RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    auto * view = dynamic_cast<QorvaAbstractView *>(page->ShowView("org.orva.views.datamanagerlight").GetPointer());
    ASSERT_TRUE(view);
    orva::IRenderWindowPart * renderWindows = view->GetRenderWindowPart();
    ASSERT_TRUE(renderWindows);
    QWidget * window = workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl();
    // The widgets are looked up by object name, so a new name in the view's form has to be
    // repeated here.
    auto * list = window->findChild<QListWidget *>("DataItemList");
    auto * label = window->findChild<QLabel *>("CurrentPatient");
    auto * load = window->findChild<QPushButton *>("Load");
    auto * remove = window->findChild<QPushButton *>("Remove");
    ASSERT_TRUE(list && label && load && remove);
    EXPECT_EQ(label->text(), "Current patient: <strong>Unknown</strong>");
    EXPECT_FALSE(remove->isEnabled());

    // Five files chosen at once: the broken one is logged, the others load; the surface is not listed.
    tarvic::testing::DialogRecorder dialogs;
    QString filter;
    // The answer is set before the click because the checks right after it need the dialog already
    // finished. The callback also copies the name filters while the dialog still exists.
    dialogs.Answer([&](QDialog & dialog) {
      filter = static_cast<QFileDialog &>(dialog).nameFilters().join(";;");
      return tarvic::testing::ChooseFiles(dialog, QString::fromStdString(folder.Path().string()),
                                          { "breast1_image.nrrd", "broken.nrrd", "VSD001_femur.vtk",
                                            "prostate_phantom_subvolume.nrrd", "example_ct_sm.nii.gz" });
    });
    load->click();
    ASSERT_EQ(dialogs.Titles(), QStringList{ "Load data" });
    EXPECT_TRUE(filter.startsWith("All supported files (")) << filter.toStdString();
    // Sorted because the order in which the images arrive is not part of the expectation; further
    // down the names are read from the rows for the same reason.
    QStringList rows = Rows(list);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{ "breast1_image", "example_ct_sm", "prostate_phantom_subvolume" }));
    ASSERT_TRUE(NodeNamed("VSD001_femur"));
    const std::vector<lumlog::Message> errors = run.Log().Find("Exception during file open: ", lumlog::Error);
    // Exactly one error for five chosen files: the failure of one must neither stop the others nor
    // be reported twice.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.contains("broken.nrrd")) << errors[0].text.toStdString();
    // A cursor still set here would mean that the busy cursor was not taken back after loading,
    // for which the broken file is the harder case.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The current row is the one visible image; windows are redrawn only when a visibility changed.
    CountingWindow counting;
    const std::string first = list->item(0)->text().toStdString();
    const std::string second = list->item(1)->text().toStdString();
    const std::string third = list->item(2)->text().toStdString();
    // However many nodes change their visibility with the row, a single redraw request is
    // expected.
    list->setCurrentRow(1);
    EXPECT_EQ(label->text(), QString("Current patient: <strong>%1</strong>").arg(second.c_str()));
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(IsVisible(first.c_str()));
    EXPECT_TRUE(IsVisible(second.c_str()));
    EXPECT_FALSE(IsVisible(third.c_str()));
    EXPECT_EQ(counting.updates, 1);
    NodeNamed("VSD001_femur")->SetVisibility(false); // the picture shows the current image alone
    renderWindows->GetRenderingManager()->InitializeViewsByBoundingObjects(orva::WorkbenchUtil::GetActiveDataStorage());
    tarvic::testing::SaveScreenshot(window, "DataManagerLight");
    counting.updates = 1; // the re-initialisation for the picture asked for a redraw of its own
    // Two visibilities flip, the second image off and the first on, yet the count may rise by one
    // only, from 1 to 2.
    list->setCurrentRow(0);
    EXPECT_TRUE(IsVisible(first.c_str()));
    EXPECT_FALSE(IsVisible(second.c_str()));
    EXPECT_EQ(counting.updates, 2);

    // Shown from elsewhere, a listed image that is not current is hidden again at once.
    NodeNamed(third.c_str())->SetVisibility(true);
    EXPECT_FALSE(IsVisible(third.c_str()));
    // The node was shown and hidden again, but that adds one request in total, from 2 to 3.
    EXPECT_EQ(counting.updates, 3);
    NodeNamed(first.c_str())->SetIntProperty("layer", 2); // nothing to change: no redraw
    EXPECT_EQ(counting.updates, 3);

    // No current row: "Unknown", nothing to remove, every listed image hidden.
    list->setCurrentRow(-1);
    EXPECT_EQ(label->text(), "Current patient: <strong>Unknown</strong>");
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(IsVisible(first.c_str()) || IsVisible(second.c_str()) || IsVisible(third.c_str()));

    // Beside the images: a surface far away that stays out of the box, and one that counts.
    auto far = orva::DataNode::New();
    far->SetData(orva::IOUtil::LoadSurface((folder / "VSD001_femur.vtk").string()));
    far->SetName("far away");
    far->SetBoolProperty("includeInBoundingBox", false);
    orva::WorkbenchUtil::GetActiveDataStorage()->Add(far);
    // Hidden earlier for the picture, the femur is shown again because the box compared at the end
    // counts it as visible data.
    NodeNamed("VSD001_femur")->SetVisibility(true);

    // Removing asks first; "No" keeps the image.
    list->setCurrentRow(2);
    dialogs.Answer(QMessageBox::No);
    remove->click();
    // Two dialogs by now: the file dialog from loading and this question.
    ASSERT_EQ(dialogs.Dialogs().size(), 2);
    const tarvic::testing::DialogRecorder::Seen & question = dialogs.Dialogs().last();
    EXPECT_EQ(question.title, "DataManagerLight");
    EXPECT_EQ(question.text, QString("Do you really want to remove %1 ?").arg(third.c_str()));
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(question.defaultButton, QMessageBox::Yes);
    EXPECT_EQ(list->count(), 3);
    dialogs.Answer(QMessageBox::Yes);
    remove->click();
    EXPECT_EQ(list->count(), 2);
    EXPECT_FALSE(NodeNamed(third.c_str()));
    // Which row becomes current after the removal is left open, so the expected label is built
    // from whatever the list now says, or from "Unknown" when no row is current.
    const QString current = list->currentRow() >= 0 ? list->currentItem()->text() : QString("Unknown");
    EXPECT_EQ(label->text(), QString("Current patient: <strong>%1</strong>").arg(current));

    // The windows show the visible data that counts: the femur surface and the current image,
    // not the far-away surface.
    auto * threeD = dynamic_cast<orva::RenderWindowBase *>(renderWindows->GetRenderWindow("3d"));
    ASSERT_TRUE(threeD && threeD->GetRenderer()->GetWorldGeometry());
    const orva::BoundsArray shown = threeD->GetRenderer()->GetWorldGeometry()->GetBoundingBoxInWorld();
    // The expected box is computed independently of the view, from the femur and, if a row is
    // current, that row's image.
    orva::DataStorage::SetOfObjects::Pointer counted = orva::DataStorage::SetOfObjects::New();
    counted->push_back(NodeNamed("VSD001_femur"));
    if (list->currentRow() >= 0)
    {
      counted->push_back(NodeNamed(current.toStdString().c_str()));
    }
    const orva::BoundsArray expected =
      orva::WorkbenchUtil::GetActiveDataStorage()->ComputeBoundingGeometry3D(counted)->GetBoundingBoxInWorld();
    for (int i = 0; i < 6; ++i)
    {
      // The two boxes come from separate computations, so they are compared within a tolerance and
      // not for equality.
      EXPECT_NEAR(shown[i], expected[i], 1e-6) << i;
    }
    // Handles what is still queued while the workbench and the counting window both exist.
    tarvic::testing::ProcessEvents();
  });
}

TEST(DataManagerLightView, NamesAreShownAsTextAndFocusGoesToTheList)
{
  FrameworkRun run(tarvic::testing::ViewPlugins({ "org.orva.gui.qt.datamanagerlight" }));
  tarvic::testing::DataManagerAdvisor advisor;
  tarvic::testing::RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    sylv::IWorkbenchPage::Pointer page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
    sylv::IViewPart::Pointer view = page->ShowView("org.orva.views.datamanagerlight");
    ASSERT_TRUE(view);
    QWidget * window = workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl();
    auto * list = window->findChild<QListWidget *>("DataItemList");
    auto * label = window->findChild<QLabel *>("CurrentPatient");
    auto * remove = window->findChild<QPushButton *>("Remove");

    // Size and pixel type are arbitrary and the voxels are never filled: the list only needs a
    // node that holds an image.
    auto image = orva::Image::New();
    const unsigned int sizes[3] = { 4, 4, 4 };
    image->Initialize(orva::PixelType::Scalar(orva::PixelType::ComponentType::SHORT), 3, sizes);
    auto node = orva::DataNode::New();
    // The name carries markup and an ampersand, so a place that takes it for rich text gives
    // itself away.
    node->SetName("<b>case</b> & co");
    node->SetData(image);
    orva::WorkbenchUtil::GetActiveDataStorage()->Add(node);
    // A node with a surface, which the list has to leave out: two nodes are added, one row is
    // expected.
    auto surface = orva::DataNode::New();
    surface->SetData(orva::Surface::New());
    orva::WorkbenchUtil::GetActiveDataStorage()->Add(surface);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "<b>case</b> & co");
    list->setCurrentRow(0);
    // The label uses markup of its own for the bold part, so the name has to be escaped in it,
    // while the row and the question carry it unchanged.
    EXPECT_EQ(label->text(), "Current patient: <strong>&lt;b&gt;case&lt;/b&gt; &amp; co</strong>");
    tarvic::testing::DialogRecorder dialogs;
    // Starts with a value that the check below rejects, so the test passes only if the dialog
    // really was asked for its format.
    Qt::TextFormat format = Qt::AutoText;
    // The returned value is the answer to the question; with "No" the image has to stay in the
    // list.
    dialogs.Answer([&format](QDialog & dialog) {
      format = static_cast<QMessageBox &>(dialog).textFormat();
      return int(QMessageBox::No);
    });
    remove->click();
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(dialogs.Dialogs().first().text, "Do you really want to remove <b>case</b> & co ?");
    EXPECT_EQ(format, Qt::PlainText); // shown as it is, never as markup
    EXPECT_EQ(list->count(), 1);

    // Qt gives a widget the keyboard focus only in an active window, so showing and activating
    // come before SetFocus.
    window->show();
    QApplication::setActiveWindow(window);
    view->SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), list);
  });
}

} // namespace
