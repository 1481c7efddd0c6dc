// A long read, as File > Open and the command line start it: its progress shows, the window keeps
// repainting, nothing else the user does starts, and Cancel loads nothing.
#include "GuiTestSupport.h"

#include "QorvaFileOpenAction.h"
#include "orvaBaseApplication.h"
#include "orvaDialogRecorder.h"
#include "orvaHeldReading.h"
#include "orvaScreenshotTesting.h"

#include "tarvicMaskFixture.h"
#include "tarvicProgramRunner.h"
#include "tarvicWatchdog.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using tarvic::testing::FrameworkRun;
using tarvic::testing::HeldReading;
using tarvic::testing::RunWorkbench;

namespace
{

/** An empty file of that name in the folder (what the held reader reads is its own). */
QString EmptyFile(const tarvic::testing::TemporaryFolder & folder, const std::string & name)
{
  const QString path = QString::fromStdString((folder / name).string());
  QFile file(path);
  // EXPECT rather than ASSERT, whose bare return does not compile in a function that returns a
  // value. Opening creates the file and the destructor closes it.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  return path;
}

// Writes a small mask that is read quickly. Its node carries the file name without the extension,
// so "mask.nrrd" is later looked up as "mask".
QString MaskFile(const tarvic::testing::TemporaryFolder & folder, const std::string & name)
{
  tarvic::testing::MaskSpec spec;
  spec.size = { 8, 8, 8 };
  spec.radii = { 3, 3, 3 };
  tarvic::testing::WriteMask(spec, folder / name);
  return QString::fromStdString((folder / name).string());
}

/** Counts the events of one type that reach a widget. */
class EventCounter : public QObject
{
public:
  EventCounter(QObject * watched, QEvent::Type type)
    : m_Type(type)
  {
    // The counter sees each event before the widget does. Qt drops the filter when the counter is
    // destroyed, so it can be a local variable.
    watched->installEventFilter(this);
  }
  int Count() const { return m_Count; }

protected:
  bool eventFilter(QObject *, QEvent * event) override
  {
    m_Count += event->type() == m_Type ? 1 : 0;
    // Returning false passes the event on; true would swallow the very paint that is being
    // counted.
    return false;
  }

private:
  QEvent::Type m_Type;
  int m_Count = 0;
};

/** Counts the read progress dialogs shown. */
class ProgressDialogCounter : public QObject
{
public:
  // The dialog does not exist yet and cannot be watched itself, so the filter sits on the
  // application, which sees the events of all objects in the GUI thread.
  ProgressDialogCounter() { qApp->installEventFilter(this); }
  ~ProgressDialogCounter() override { qApp->removeEventFilter(this); }
  int Count() const { return m_Count; }

protected:
  bool eventFilter(QObject * watched, QEvent * event) override
  {
    // Child widgets get Show events of their own, so the object name is needed to count the dialog
    // once.
    m_Count += event->type() == QEvent::Show && watched->objectName() == "QorvaReadProgressDialog" ? 1 : 0;
    return false;
  }

private:
  int m_Count = 0;
};

// Looks for a label first and then for a progress bar. With neither it returns an empty string, so
// a missing widget shows up as a failed comparison rather than a crash.
QString ShownText(QWidget * dialog, const char * name)
{
  if (auto * label = dialog->findChild<QLabel *>(name))
  {
    return label->text();
  }
  auto * bar = dialog->findChild<QProgressBar *>(name);
  return bar ? bar->text() : QString();
}

/** Drops the file onto the widget as the window system does. */
void Drop(QWidget * target, const QString & file)
{
  QMimeData mime;
  mime.setUrls({ QUrl::fromLocalFile(file) });
  // A drag enters a widget before it drops, so both events are sent in that order. sendEvent
  // returns only after delivery, which lets the mime data live on the stack.
  QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(target->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

} // namespace

// OpenFiles blocks until the read ends, so all that the user does meanwhile sits in the WhenHeld
// callback, which runs while the reader is held at step 4 of 10. The callback has to end with
// Release.
TEST(ReadProgress, ALongReadShowsItsProgressTheWindowRepaintsAndCancelLoadsNothing)
{
  tarvic::testing::Watchdog watchdog(60);
  FrameworkRun run(GuiPlugins());
  tarvic::testing::TemporaryFolder folder("gui-long-read");
  const QString series = EmptyFile(folder, "series.held");
  const QString mask = MaskFile(folder, "mask.nrrd");
  const QString dropped = MaskFile(folder, "dropped.nrrd");
  HeldReading held(".held", 10, 4);
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    QMainWindow * window = MainWindowOf(workbench);
    QorvaFileOpenAction open(workbench->GetActiveWorkbenchWindow());
    tarvic::testing::DialogRecorder dialogs;
    // Shows afterwards that the callback ran; without it, the checks inside could be skipped
    // unnoticed.
    bool held4 = false;
    held.WhenHeld([&]() {
      held4 = true;
      // The window repaints while the read runs.
      EventCounter painted(window, QEvent::Paint);
      // update() only asks for a repaint, and the event loop performs it later. The counter is in
      // place first so that this paint is not missed.
      window->update();
      while (painted.Count() == 0)
      {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      }
      // What the user does elsewhere starts nothing: File > Open's shortcut, a file dropped.
      QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
      Drop(window, dropped);
      // A dialog opened by the shortcut would be in the recorder and a loaded drop would be a node
      // in the storage, so both must be empty.
      EXPECT_TRUE(dialogs.Dialogs().isEmpty()) << dialogs.Titles().join(", ").toStdString();
      EXPECT_TRUE(storage->GetAll()->empty());

      // The progress, after about a second: the file, the steps read of their total.
      QWidget * dialog = tarvic::testing::WaitForReadProgressDialog();
      EXPECT_EQ(dialog->parentWidget(), window);
      EXPECT_EQ(ShownText(dialog, "QorvaReadProgressFile"), "Reading series.held (1 of 2)");
      EXPECT_EQ(ShownText(dialog, "QorvaReadProgressBar"), "4 of 10 files");
      tarvic::testing::SaveScreenshot(dialog, "read-progress");
      auto * cancel = dialog->findChild<QPushButton *>("QorvaReadProgressCancel");
      ASSERT_TRUE(cancel);
      QTest::mouseClick(cancel, Qt::LeftButton);
      // The click only asks for the cancel. The reader is still held at this point, so the dialog
      // has to show the request before the read has ended.
      EXPECT_FALSE(cancel->isEnabled());
      EXPECT_EQ(ShownText(dialog, "QorvaReadProgressFile"), "Cancelling: nothing of the read is loaded");
      // Released only after the cancel was asked for, so the reader goes on with the request
      // already waiting for it.
      held.Release();
    });
    EXPECT_EQ(open.OpenFiles({ series, mask }), 0);
    EXPECT_TRUE(held4);
    // Neither the file being read nor the one after it is loaded; the read ran off the GUI thread.
    EXPECT_TRUE(storage->GetAll()->empty());
    EXPECT_EQ(held.Cancelled(), 1);
    EXPECT_EQ(held.ReadsOnGuiThread(), 0);
    EXPECT_FALSE(tarvic::testing::ShownReadProgressDialog());
    // One message names both files, including the mask whose reading never began.
    EXPECT_EQ(run.Log().Find("Loading cancelled: nothing of " + series + ", " + mask + " was loaded", lumlog::Info).size(),
              1u);
    EXPECT_TRUE(dialogs.Dialogs().isEmpty());
    // The window takes input again.
    Drop(window, dropped);
    // The same drop that was ignored during the read now loads its file.
    EXPECT_TRUE(storage->GetNamedNode("dropped"));
  });
}

// Nothing holds this read, so it ends before the second or so after which the progress would
// appear, and both files are loaded.
TEST(ReadProgress, AShortReadShowsNoProgressAndRunsOffTheGuiThread)
{
  tarvic::testing::Watchdog watchdog(60);
  FrameworkRun run(GuiPlugins());
  tarvic::testing::TemporaryFolder folder("gui-short-read");
  const QString quick = EmptyFile(folder, "quick.held");
  const QString mask = MaskFile(folder, "mask.nrrd");
  HeldReading held(".held", 3, 0);
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&](sylv::IWorkbench * workbench) {
    QorvaFileOpenAction open(workbench->GetActiveWorkbenchWindow());
    // Counts from before the read, because a dialog that showed only briefly would be gone again
    // by the time OpenFiles returns.
    ProgressDialogCounter shown;
    EXPECT_EQ(open.OpenFiles({ quick, mask }), 2);
    EXPECT_EQ(shown.Count(), 0);
    // Two files are opened but only quick.held goes to the held reader.
    EXPECT_EQ(held.Reads(), 1);
    EXPECT_EQ(held.ReadsOnGuiThread(), 0);
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    EXPECT_TRUE(storage->GetNamedNode("quick"));
    EXPECT_TRUE(storage->GetNamedNode("mask"));
  });
}

// The files are read while the workbench starts, before the function given to RunWorkbench is
// called. The callback and the file list are therefore set up first, and that function only checks
// the outcome.
TEST(ReadProgress, FilesGivenOnTheCommandLineShowTheSameProgress)
{
  tarvic::testing::Watchdog watchdog(60);
  FrameworkRun run(GuiPlugins());
  tarvic::testing::TemporaryFolder folder("gui-command-line-read");
  const QString series = EmptyFile(folder, "head.held");
  const QString mask = MaskFile(folder, "mask.nrrd");
  HeldReading held(".held", 6, 2);
  // Filled by the callback during the start and compared once the workbench is up.
  QStringList seen;
  held.WhenHeld([&]() {
    QWidget * dialog = tarvic::testing::WaitForReadProgressDialog();
    seen << ShownText(dialog, "QorvaReadProgressFile") << ShownText(dialog, "QorvaReadProgressBar");
    held.Release();
  });
  // As Tarvic keeps its file arguments for the workbench.
  qApp->setProperty(orva::BaseApplication::FILES_TO_OPEN, QStringList{ series, mask });
  ExtAdvisor advisor;
  RunWorkbench(advisor, [&](sylv::IWorkbench *) {
    EXPECT_EQ(seen, (QStringList{ "Reading head.held (1 of 2)", "2 of 6 files" }));
    orva::DataStorage::Pointer storage = orva::WorkbenchUtil::GetActiveDataStorage();
    EXPECT_TRUE(storage->GetNamedNode("head"));
    EXPECT_TRUE(storage->GetNamedNode("mask"));
    EXPECT_EQ(held.ReadsOnGuiThread(), 0);
    EXPECT_FALSE(tarvic::testing::ShownReadProgressDialog());
  });
  // The start took the names away, so a later workbench in this process would not open them again.
  EXPECT_TRUE(orva::BaseApplication::TakeFilesToOpen().isEmpty());
}
