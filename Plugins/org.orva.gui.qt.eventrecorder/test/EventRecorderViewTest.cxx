// The interaction event recorder in a running workbench with the render windows and a head CT:
// its recorder published as a service while the view is open, clicks on the windows recorded and
// replayed to the same slices and cameras, what a replay says about files it cannot use, the two
// fixed window states, the file field and its dialog.
#include "orvaDialogRecorder.h"
#include "orvaFileDialogTesting.h"
#include "orvaRenderWindowTesting.h"
#include "orvaScreenshotTesting.h"
#include "orvaViewTesting.h"
#include "tarvicProgramRunner.h"
#include "tarvicWorkbenchTesting.h"

#include "QorvaAbstractView.h"
#include "orvaIOUtil.h"
#include "orvaInteractionEventObserver.h"
#include "orvaWorkbenchUtil.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"
#include "sylvShell.h"

#include "nubGetModuleContext.h"
#include "nubModuleContext.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

// Drives the event recorder's view in a running workbench, with a new framework run and temporary
// folder for each test. Run() opens the view, collects the render windows in a Scene, loads the
// head CT and passes the Scene to the test's lambda, which works the view through its buttons and
// file field. Results are read from outside: window states captured before and after a step,
// files, published services and the view's log. That log covers the whole test, so a later check
// also sees the lines of earlier steps.
NUB_INITIALIZE_MODULE(EventRecorderTests)

namespace
{

using tarvic::testing::ProcessEvents;
using tarvic::testing::ViewState;

const QString ViewId = QStringLiteral("org.orva.views.interactioneventrecorder");

// The view's widgets, found by object name anywhere below the given window. The view has to be
// open first, because findChild() gives null for a name it cannot find.
struct Controls
{
  QLineEdit * file;
  QPushButton * open;
  QPushButton * record;
  QPushButton * stop;
  QPushButton * play;
  QPushButton * rotate3D;
  QPushButton * rotatePlanes;

  explicit Controls(QWidget * window)
    : file(window->findChild<QLineEdit *>("textFileName"))
    , open(window->findChild<QPushButton *>("btnOpenFile"))
    , record(window->findChild<QPushButton *>("btnStartRecording"))
    , stop(window->findChild<QPushButton *>("btnStopRecording"))
    , play(window->findChild<QPushButton *>("btnPlay"))
    , rotate3D(window->findChild<QPushButton *>("rotate3D"))
    , rotatePlanes(window->findChild<QPushButton *>("rotatePlanes"))
  {
  }

  // Tests assert this before they touch a button, so a widget renamed in the form ends the test
  // with a failure instead of a null access.
  bool Complete() const { return file && open && record && stop && play && rotate3D && rotatePlanes; }
};

/** The recorders published as observers, by their "name" property. */
QStringList Observers()
{
  QStringList names;
  for (const nub::ServiceReferenceBase & reference :
       nub::GetModuleContext()->GetServiceReferences(QStringLiteral("org.orva.InteractionEventObserver")))
  {
    names << reference.GetProperty("name").toString();
  }
  return names;
}

/** The texts the view logged, in order. */
QStringList ViewLog(const tarvic::testing::FrameworkRun & run, lumlog::Level level)
{
  // Only messages starting with the view's own prefix and having exactly this level are asked for,
  // so other log output of the workbench does not disturb the comparisons.
  return run.Log().TextsFrom(QStringLiteral("InteractionEventRecorder::"), level);
}

class EventRecorderView : public ::testing::Test
{
protected:
  // What a test body works with. It is a local of the lambda in Run(), so nothing may keep a
  // reference to it after the body returns.
  struct Scene
  {
    sylv::IWorkbenchPage::Pointer page;
    // A smart pointer: while it is set, the scene holds a reference to the view. A test that
    // checks what closing the view does has to reset it.
    sylv::IViewPart::Pointer view;
    QWidget * window;
    QList<QorvaRenderWindow *> windows;

    // Looks a window up by renderer name and returns null if none matches. The callers use the
    // result directly, so they ask only for the standard windows.
    QorvaRenderWindow * Window(const char * name) const
    {
      for (QorvaRenderWindow * window : windows)
      {
        if (window->GetName() == name)
        {
          return window;
        }
      }
      return nullptr;
    }
    // Captures the windows in the order of the list, so two captures of the same scene can be
    // compared directly.
    ViewState State() const { return tarvic::testing::CaptureViewState(windows); }
  };

  /** The view beside the render windows, which show the head CT. */
  void Run(const std::function<void(Scene &)> & body)
  {
    tarvic::testing::DataManagerAdvisor advisor;
    tarvic::testing::RunWorkbench(advisor, [&body](sylv::IWorkbench * workbench) {
      Scene scene;
      scene.page = workbench->GetActiveWorkbenchWindow()->GetActivePage();
      scene.view = scene.page->ShowView(ViewId);
      auto * view = dynamic_cast<QorvaAbstractView *>(scene.view.GetPointer());
      // A failed ASSERT returns from this lambda only, which also means that the body is not run
      // on a half-built scene.
      ASSERT_TRUE(view);
      orva::IRenderWindowPart * part = view->GetRenderWindowPart();
      ASSERT_TRUE(part);
      for (orva::IRenderWindow * window : part->GetRenderWindows())
      {
        // Window() calls GetName() on the entries, so each render window of the part has to be a
        // QorvaRenderWindow.
        scene.windows << dynamic_cast<QorvaRenderWindow *>(window);
      }
      scene.window = workbench->GetActiveWorkbenchWindow()->GetShell()->GetControl();
      const std::string ct =
        (tarvic::testing::SharedDataDir() / "totalsegmentator/head_small_ct/example_ct_sm.nii.gz").string();
      ASSERT_GT(orva::IOUtil::Load(ct, orva::WorkbenchUtil::GetActiveDataStorage())->Size(), 0u);
      // Fits the windows to the loaded image. This gives the tests a defined starting state, which
      // the replay test restores later with the same call.
      orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(orva::WorkbenchUtil::GetActiveDataStorage());
      ProcessEvents();
      body(scene);
    });
  }

  QString Path(const char * name) const { return QString::fromStdString((folder / name).string()); }

  // Declared before the framework run and therefore destroyed after it: the folder is still there
  // while the framework shuts down.
  tarvic::testing::TemporaryFolder folder{ "eventrecorder" };
  tarvic::testing::FrameworkRun run{ tarvic::testing::ViewPlugins(
    { "org.orva.gui.qt.stdmultiwidgeteditor", "org.orva.gui.qt.eventrecorder" }) };
};

TEST_F(EventRecorderView, RecordedClicksOnTheWindowsReplayToTheSameSlicesAndCamera)
{
  Run([this](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    for (QPushButton * button : { controls.record, controls.stop, controls.play })
    {
      EXPECT_FALSE(button->icon().pixmap(16).isNull()) << button->toolTip().toStdString();
    }
    EXPECT_EQ(Observers(), QStringList{ "EventRecorder" });

    controls.file->setText(Path("session.xml"));
    controls.record->click();
    // Taken after the click on record, not before, because starting a recording also reinitialises
    // the windows: the log expected below has "Performing Reinit" between "Start Recording" and
    // "Stop Recording".
    const ViewState start = scene.State();
    QorvaRenderWindow * axial = scene.Window("axial");
    // The target starts at the centre of the current axial plane and moves by +20 in x and -15 in
    // y. Its z stays that of the plane, and DisplayPosition() turns the world point into the pixel
    // to click.
    orva::Point3D target = axial->GetSliceNavigationController()->GetCurrentPlaneCenter();
    target[0] += 20.0;
    target[1] -= 15.0;
    tarvic::testing::Click(axial, tarvic::testing::DisplayPosition(axial, target));
    // From here on the input varies in kind and window: click, wheel, key and drags with two
    // different buttons, so that the replay has to restore slices as well as cameras.
    tarvic::testing::Click(scene.Window("sagittal"), QPoint(120, 90));
    tarvic::testing::Wheel(scene.Window("coronal"), -240);
    tarvic::testing::Key(scene.Window("axial"), Qt::Key_Up);
    tarvic::testing::Drag(scene.Window("3d"), Qt::LeftButton, QPoint(80, 80), QPoint(150, 110));
    tarvic::testing::Drag(scene.Window("coronal"), Qt::MiddleButton, QPoint(100, 100), QPoint(70, 130));
    controls.stop->click();
    const ViewState end = scene.State();
    // Without this check the comparison after the replay would prove nothing: if the input had no
    // effect, an empty replay would pass too.
    ASSERT_NE(end, start);
    EXPECT_LT(std::abs(scene.Window("sagittal")->GetSliceNavigationController()->GetDistanceToCurrentPlane(target)), 1.0)
      << "the first click did not move the sagittal slice to the clicked point";

    // Reinit, then play: the windows are where the recording left them.
    orva::RenderingManager::GetInstance()->InitializeViewsByBoundingObjects(orva::WorkbenchUtil::GetActiveDataStorage());
    // The reinit must have undone the recorded input completely; otherwise the state after play
    // could be a leftover of the recording.
    ASSERT_EQ(scene.State(), start);
    controls.play->click();
    EXPECT_EQ(scene.State().slices, end.slices);
    EXPECT_EQ(scene.State().cameras, end.cameras);
    // The explicit reinit of the test adds no line here, since only messages of the view are
    // selected. The last two lines come from the replay.
    EXPECT_EQ(ViewLog(run, lumlog::Info),
              (QStringList{ "Start Recording", "Performing Reinit", "Stop Recording", "parsed events", "DONE" }));
    EXPECT_TRUE(ViewLog(run, lumlog::Error).isEmpty());
    tarvic::testing::SaveScreenshot(scene.window, "InteractionEventRecorder-replayed");

    // Closing the view ends its recording and takes its recorder out of the registry.
    controls.file->setText(Path("closed.xml"));
    controls.record->click();
    tarvic::testing::Click(axial, QPoint(60, 60));
    scene.page->HideView(scene.view);
    // Drops the test's own reference, so that the view can be destroyed. The events are processed
    // before the registry is read.
    scene.view = nullptr;
    ProcessEvents();
    EXPECT_TRUE(Observers().isEmpty());
    QFile closed(Path("closed.xml"));
    ASSERT_TRUE(closed.open(QIODevice::ReadOnly));
    // Stop was not clicked for this file, so the closing tag can only have been written while the
    // view was going away.
    EXPECT_TRUE(closed.readAll().endsWith("</interactions>\n"));
  });
}

TEST_F(EventRecorderView, PlaySaysWhatItCannotReplayAndLeavesOutMissingWindows)
{
  Run([this](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    const ViewState start = scene.State();
    // Writes a file into the test's folder and returns its path. The QFile closes at the end of
    // the lambda, so the text is on disk before play reads it.
    auto write = [this](const char * name, const QByteArray & text) {
      QFile file(Path(name));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(text);
      return Path(name);
    };
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<interactions version=\"1\">\n";

    // Nothing to read, or not a recording: an error, no replay, no "DONE".
    for (const QString & path :
         { QString(), Path("missing.xml"), Path(""),
           write("broken.xml", head + "  <event type=\"Tap\" sender=\"axial\"/>\n</interactions>\n") })
    {
      // The four paths are an empty text, a missing file, the folder itself and a file with an
      // unknown event type. Each click should add one error.
      controls.file->setText(path);
      controls.play->click();
    }
    const QStringList errors = ViewLog(run, lumlog::Error);
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(errors.size(), 4);
    EXPECT_EQ(errors[0], "Cannot replay \"\": there is no such file to read");
    EXPECT_EQ(errors[1], "Cannot replay \"" + Path("missing.xml") + "\": there is no such file to read");
    EXPECT_EQ(errors[3], "Cannot replay \"" + Path("broken.xml") + "\": line 3: unknown event type \"Tap\"");
    EXPECT_TRUE(ViewLog(run, lumlog::Info).isEmpty());

    // An empty recording changes nothing.
    controls.file->setText(write("empty.xml", head + "</interactions>\n"));
    controls.play->click();
    EXPECT_EQ(scene.State(), start);
    EXPECT_EQ(ViewLog(run, lumlog::Info), (QStringList{ "parsed events", "DONE" }));

    // A window that is not open: its events are left out and said, the others replayed.
    controls.file->setText(write("closed-window.xml", head + "  <event type=\"KeyPress\" sender=\"left view\" key=\"Up\"/>\n"
                                                             "  <event type=\"KeyPress\" sender=\"axial\" key=\"PgUp\"/>\n"
                                                             "</interactions>\n"));
    controls.play->click();
    EXPECT_EQ(ViewLog(run, lumlog::Warning),
              QStringList{ "Replaying \"" + Path("closed-window.xml") +
                           "\": line 3: no render window \"left view\"; the KeyPress event is left out" });
    EXPECT_EQ(scene.State().slices.at("axial"), start.slices.at("axial") + 1);
    // Two lines from the empty recording and two from this one: a replay with left-out events
    // still ends in "DONE".
    EXPECT_EQ(ViewLog(run, lumlog::Info).size(), 4);
  });
}

TEST_F(EventRecorderView, RotatedPlanesAndRotatedViewAreFixedStates)
{
  Run([](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    const ViewState start = scene.State();
    QorvaRenderWindow * axial = scene.Window("axial");

    controls.rotatePlanes->click();
    const ViewState planes = scene.State();
    // The slices span (1, 0.5, 0.25) and (1, 0.25, 1) through the world's origin.
    orva::Vector3D right;
    // Only the direction matters: the length is sqrt(1 + 0.25 + 0.0625), about 1.146, so the
    // normalised vector is about (0.873, 0.436, 0.218).
    right[0] = 1.0;
    right[1] = 0.5;
    right[2] = 0.25;
    right.Normalize();
    EXPECT_LT((axial->GetSliceNavigationController()->GetViewRight() - right).GetNorm(), 1e-9);
    const orva::SliceNavigationController * slices = axial->GetSliceNavigationController();
    EXPECT_NEAR(slices->GetDistanceToCurrentPlane(orva::Point3D(0.0)), 0.0, 1e-9);
    // A second click must give the same planes again. A rotation applied on top of the current one
    // would turn them further.
    controls.rotatePlanes->click();
    EXPECT_PRED3(tarvic::testing::NearlyEqual, scene.State(), planes, 1e-9);

    controls.rotate3D->click();
    const ViewState turned = scene.State();
    EXPECT_NE(turned.cameras.at("3d"), start.cameras.at("3d"));
    controls.rotate3D->click();
    EXPECT_PRED3(tarvic::testing::NearlyEqual, scene.State(), turned, 1e-9);
    tarvic::testing::SaveScreenshot(scene.window, "InteractionEventRecorder-fixed-states");

    // Without the render windows both buttons do nothing.
    scene.page->CloseEditor(scene.page->GetActiveEditor(), false);
    ProcessEvents();
    controls.rotatePlanes->click();
    controls.rotate3D->click();
  });
}

TEST_F(EventRecorderView, TheFileFieldTakesAChosenFileAndKeepsItsTextOnCancel)
{
  Run([this](Scene & scene) {
    Controls controls(scene.window);
    ASSERT_TRUE(controls.Complete());
    // Creates an empty file, so that the dialog has an existing one to choose.
    QFile(Path("chosen.xml")).open(QIODevice::WriteOnly);
    controls.file->setText("typed.xml");
    tarvic::testing::DialogRecorder dialogs;
    QString filter;
    // The answer is registered before the click that opens the dialog. It notes the name filters
    // on the way and then cancels.
    dialogs.Answer([&filter](QDialog & dialog) {
      filter = static_cast<QFileDialog &>(dialog).nameFilters().join(";;");
      return QDialog::Rejected;
    });
    controls.open->click();
    EXPECT_EQ(controls.file->text(), "typed.xml");
    dialogs.Answer([this](QDialog & dialog) {
      return tarvic::testing::ChooseFiles(dialog, QFileInfo(Path("chosen.xml")).absolutePath(), { "chosen.xml" });
    });
    controls.open->click();
    EXPECT_EQ(controls.file->text(), QFileInfo(Path("chosen.xml")).absoluteFilePath());
    EXPECT_EQ(dialogs.Titles(), (QStringList{ "Open File...", "Open File..." }));
    EXPECT_EQ(dialogs.Dialogs().value(0).parent, nullptr);
    EXPECT_EQ(filter, "All Files (*)");

    // The focus goes to the file field.
    scene.window->show();
    // QApplication::focusWidget() reports a widget only while the application has an active
    // window, so the window is shown and activated before the view is given the focus.
    QApplication::setActiveWindow(scene.window);
    scene.view->SetFocus();
    EXPECT_EQ(QApplication::focusWidget(), controls.file);
  });
}

} // namespace
