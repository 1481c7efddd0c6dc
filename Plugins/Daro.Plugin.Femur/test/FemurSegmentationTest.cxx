// The femur view's selection handling, image boxes, working directory and segmentation step, with a
// recording stand-in for python.
#include "FemurViewTesting.h"

#include "orvaIOUtil.h"
#include "orvaSurface.h"
#include "sylvIWorkbenchPage.h"
#include "sylvIWorkbenchWindow.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace femurtesting;

namespace
{

/** Writes a small image to each path, dated an hour back: what an earlier run of the scripts
 *  left. The stand-in python brings the files it is told it writes up to date. */
void WriteResults(const QStringList & paths)
{
  for (const QString & path : paths)
  {
    // The folders of a case do not exist in a fresh working directory, and saving needs them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    orva::IOUtil::Save(BoxImage(6, 1, 3), path.toStdString());
    // The saved file is opened again because Qt sets a file time only on an open file. ReadWrite
    // keeps the content, where WriteOnly alone would empty it.
    QFile file(path);
    // A failed assertion leaves this helper but not the calling test, which goes on and reports
    // its own failures.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The view tells results of this run from older ones by their time. An hour is a wide margin,
    // so a file the scripts do not touch clearly counts as old.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }
}

} // namespace

using FemurSegmentation = FemurViewTest;

// Follows the full path of a good run: save the image, preprocess, segment, load the CT and both
// labels, hide the input. The log, the recorded calls, the files and the storage are each compared
// in order.
TEST_F(FemurSegmentation, RunsBothScriptsInTheScriptsFolderLoadsTheThreeResultsAndHidesTheImage)
{
  // The trailing slash belongs to the value, as in the view's own paths. Appending
  // "/Preprocessing/" to it gives the doubled separator seen in the arguments.
  const QString dir = work + "/case_07/";
  const QStringList results{ dir + "Preprocessing/Zero_case_07.nii.gz", dir + "Segmentation/Zero_case_07.nii.gz_Left0.nii.gz",
                             dir + "Segmentation/Zero_case_07.nii.gz_Right0.nii.gz" };
  WriteResults(results);
  // Without this the files would keep their old date and be refused as left by an earlier run.
  python.Writes(results);
  Run([&](FemurView & femur) {
    const orva::DataNode::Pointer image = femur.SelectNewImage("case_07");
    femur.ChooseDirectory(work);
    EXPECT_EQ(femur.workingDirLabel->text(), work);
    FemurView::Click(femur.segmentation);

    // The existing case folder is reused; the pieces keep their doubled separators.
    EXPECT_EQ(femur.LogLines(), (QStringList{ "Set a default directory: " + work,
                                              "Create a working directory: " + work + "/case_07",
                                              "Save input image in working directory: " + dir + "case_07.nii.gz",
                                              "Start preprocessing : " + dir,
                                              "Preprocessing : " + dir + " --> Done",
                                              "Start segmentation : " + dir,
                                              "Segmentation : " + dir + " --> Done" }));
    // The recorded folder is compared in canonical form, so symbolic links in the configured path
    // make no difference.
    const QString scripts = QDir(ScriptsFolder()).canonicalPath();
    // Preprocessing must be recorded first, since the segmentation reads the folder it fills. Both
    // calls run in the scripts folder because the script names are relative to it.
    EXPECT_EQ(python.Calls(),
              (QList<QStringList>{ { scripts, "src/Kestrum.py", dir },
                                   { scripts, "src/Dovrel.py", "--train=False",
                                     "--deploy_data_dir=" + dir + "/Preprocessing/",
                                     "--deploy_output_dir=" + dir + "//Segmentation/" } }));
    EXPECT_TRUE(QFileInfo(dir + "case_07.nii.gz").isFile());
    // The results follow the input in the order they are loaded: preprocessed CT, left label,
    // right label.
    EXPECT_EQ(NodeNames(femur.Storage()), (QStringList{ "case_07", "Zero_case_07", "Zero_case_07.nii.gz_Left0",
                                                         "Zero_case_07.nii.gz_Right0" }));
    // The image boxes list the results at once, though the selection did not change.
    EXPECT_EQ(FemurView::Items(femur.ct), NodeNames(femur.Storage()));
    EXPECT_EQ(FemurView::Items(femur.label), NodeNames(femur.Storage()));
    // It starts as true, so the check below passes only if the property was really read as false.
    bool visible = true;
    EXPECT_TRUE(image->GetBoolProperty("visible", visible));
    EXPECT_FALSE(visible);

    // The search is limited to info messages and must find exactly one for the single click.
    const std::vector<lumlog::Message> info = Log().Find("Performing image processing for image", lumlog::Info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].text, "Performing image processing for image 'case_07'.");
    // The logged function and file name belong to the message's origin, so moving or renaming the
    // slot changes what is expected here.
    EXPECT_EQ(info[0].function, "DaroFemurPlugin::Segmentation");
    EXPECT_EQ(info[0].file, "DaroFemurPlugin.cxx");
  });
}

// Selection and storage act on different parts of the form: the selection switches the buttons and
// the warning, the storage fills the two boxes. The test changes one at a time to show that
// neither disturbs the other.
TEST_F(FemurSegmentation, SelectionEnablesTheButtonsAndTheImageBoxesFollowTheStorageKeepingTheChoice)
{
  Run([&](FemurView & femur) {
    orva::DataStorage * storage = femur.Storage();
    const orva::DataNode::Pointer ct = AddNode("ct", BoxImage(4, 1, 2), nullptr, storage);
    const orva::DataNode::Pointer surface = AddNode("surface", orva::Surface::New(), nullptr, storage);
    const orva::DataNode::Pointer label = AddNode("label", BoxImage(4, 1, 2), nullptr, storage);
    // A node without data must be passed over by the boxes, yet it still counts as a node in the
    // printed total.
    AddNode("nothing", nullptr, nullptr, storage);

    // Getting the focus prints to standard output, so the capture encloses just that call.
    testing::internal::CaptureStdout();
    femur.view->SetFocus();
    // Four nodes are in the storage, then come the names of the two that hold images; the surface
    // and the node without data are not named.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "4\nct\nlabel\n");
    EXPECT_EQ(FemurView::Items(femur.ct), (QStringList{ "ct", "label" }));
    EXPECT_EQ(FemurView::Items(femur.label), (QStringList{ "ct", "label" }));

    // Image nodes added, renamed and removed show in both boxes at once; each box keeps its choice.
    femur.label->setCurrentIndex(1);
    // No selection or focus change follows, so the boxes can learn of this node only from the
    // storage.
    const orva::DataNode::Pointer late = AddNode("late", BoxImage(4, 1, 2), nullptr, storage);
    AddNode("late surface", orva::Surface::New(), nullptr, storage);
    EXPECT_EQ(FemurView::Items(femur.ct), (QStringList{ "ct", "label", "late" }));
    EXPECT_EQ(FemurView::Items(femur.label), (QStringList{ "ct", "label", "late" }));
    EXPECT_EQ(femur.ct->currentText(), "ct");
    EXPECT_EQ(femur.label->currentText(), "label");
    // A rename changes the list in place: the entry keeps its position and gets the new text.
    late->SetName("later");
    EXPECT_EQ(FemurView::Items(femur.ct), (QStringList{ "ct", "label", "later" }));
    // Index 2 is the renamed node, so the next line removes the very node this box has chosen.
    femur.ct->setCurrentIndex(2);
    storage->Remove(late);
    EXPECT_EQ(FemurView::Items(femur.label), (QStringList{ "ct", "label" }));
    // The CT box lost its choice and falls back to the first entry, while the label box keeps its
    // own.
    EXPECT_EQ(femur.ct->currentText(), "ct");
    EXPECT_EQ(femur.label->currentText(), "label");

    // Any selected image enables both buttons ...
    femur.Select({ surface, label });
    EXPECT_TRUE(femur.warning->isHidden());
    EXPECT_TRUE(femur.setDirectory->isEnabled());
    EXPECT_TRUE(femur.segmentation->isEnabled());
    // ... but the segmentation looks only at the first selected node, here a surface.
    FemurView::Click(femur.segmentation);
    // No directory has been chosen either, yet no line complains about it: the look at the first
    // node comes earlier and ends the step silently.
    EXPECT_TRUE(femur.LogLines().isEmpty());
    EXPECT_TRUE(python.Calls().isEmpty());

    // No image selected: the warning, both buttons off, the boxes refilled with the choice kept.
    for (const QList<orva::DataNode::Pointer> & selection :
         { QList<orva::DataNode::Pointer>{ surface }, QList<orva::DataNode::Pointer>{} })
    {
      // Selecting an image first turns the buttons on, so each round shows them being turned off
      // and not just left off from the round before.
      femur.Select({ ct });
      femur.Select(selection);
      EXPECT_FALSE(femur.warning->isHidden());
      EXPECT_FALSE(femur.setDirectory->isEnabled());
      EXPECT_FALSE(femur.segmentation->isEnabled());
      EXPECT_EQ(FemurView::Items(femur.ct), (QStringList{ "ct", "label" }));
      EXPECT_EQ(femur.label->currentText(), "label");
    }
  });
}

/** One refused or cut-short segmentation. */
struct SegmentationCase
{
  // Becomes the last part of the test's name, so it has to be unique and made of letters and
  // digits.
  const char * title;
  const char * name;         // the image node's name; null for a node without one
  bool chooseDirectory;      // false: the view's working directory stays unset
  const char * failingScript;
  QStringList results;       // result files the scripts write, relative to the case folder
  QStringList earlier;       // result files an earlier run left, which the scripts do not write
  QStringList logAfterStart; // the log lines after "Start preprocessing : <dir>" (all lines when not started)
  // Python starts expected: 0 when the case is refused, 1 when it ends at preprocessing, 2 when
  // the segmentation script was reached.
  int calls;
  QStringList loaded;        // names of the nodes loaded
};

// GoogleTest finds this overload by the argument's type and prints the title for a failing case,
// in place of the raw bytes of the struct.
void PrintTo(const SegmentationCase & c, std::ostream * stream)
{
  *stream << c.title;
}

// Joins the shared fixture, with its working folder and recorded python, to the table of cases
// below.
class FemurSegmentationCut : public FemurViewTest, public ::testing::WithParamInterface<SegmentationCase>
{
};

// Sets up files and failures from one table row, runs the segmentation once and compares the log,
// the number of calls, the loaded nodes and the visibility of the image. The setup has to be
// finished before the click, since the scripts run within it.
TEST_P(FemurSegmentationCut, IsReportedAndSkipsWhatNeedsTheMissingPiece)
{
  const SegmentationCase & c = GetParam();
  const QString dir = work + "/case_07/";
  QStringList results;
  for (const QString & result : c.results)
  {
    results << dir + result;
  }
  WriteResults(results);
  python.Writes(results);
  for (const QString & result : c.earlier)
  {
    WriteResults({ dir + result });
  }
  python.FailOn(c.failingScript);
  Run([&](FemurView & femur) {
    const orva::DataNode::Pointer image = femur.SelectNewImage(c.name);
    if (c.chooseDirectory)
    {
      femur.ChooseDirectory(work);
    }
    FemurView::Click(femur.segmentation);

    QStringList expected;
    // The line is copied on purpose, because replace() changes the string it is called on.
    for (QString line : c.logAfterStart)
    {
      // The value put in for <dir> ends in a slash, so "<dir>/Preprocessing/" becomes
      // ".../case_07//Preprocessing/", as the view writes it.
      expected << line.replace("<dir>", dir).replace("<work>", work);
    }
    QStringList lines = femur.LogLines();
    if (c.chooseDirectory)
    {
      // Choosing the directory wrote the first line. It is checked and taken off here, so the rest
      // can be compared alike for cases with and without a directory.
      EXPECT_EQ(lines.takeFirst(), "Set a default directory: " + work);
    }
    // When preprocessing never started, indexOf gives -1 and mid(0) keeps all lines. In a started
    // run the line is at index 2, after those for the folder and the saved image, and mid(3)
    // begins with what followed.
    const int started = lines.indexOf("Start preprocessing : " + dir);
    EXPECT_EQ(lines.mid(started + 1), expected);
    EXPECT_EQ(python.Calls().size(), c.calls);
    // The input node comes first. A null name turns into an empty string here, which matches the
    // node without a name.
    EXPECT_EQ(NodeNames(femur.Storage()), QStringList{ QString(c.name) } + c.loaded);
    // The input stays visible unless something was loaded to take its place; one result is enough
    // to hide it.
    EXPECT_EQ(image->IsVisible(), c.loaded.isEmpty());
  });
}

// Shared by the table and the cancelled dialog test, since an unset directory and an emptied one
// must give the same message.
const QString NoDirectory = "No working directory: choose one with \"Set Directory\" first.";

// The rows go along the course of a run. The first four are refused before python starts. A failed
// preprocessing or a missing or old CT ends the run after one call. After the second call a label
// is judged by itself: with the left one missing, the CT and the right one are still loaded. The
// fields stand in the order of the struct.
INSTANTIATE_TEST_SUITE_P(
  Cases, FemurSegmentationCut,
  ::testing::Values(
    SegmentationCase{ "NoWorkingDirectory", "case_07", false, "", {}, {}, { NoDirectory }, 0, {} },
    SegmentationCase{ "NameWithSeparator", "case/07", true, "", {}, {},
                      { "Cannot make a case folder of this name: the name \"case/07\" holds the separator \"/\"" }, 0, {} },
    SegmentationCase{ "ParentFolderName", "..", true, "", {}, {},
                      { "Cannot make a case folder of this name: the name \"..\" names a folder itself" }, 0, {} },
    SegmentationCase{ "NoName", nullptr, true, "", {}, {}, { "Cannot make a case folder of this name: the name is empty" }, 0, {} },
    SegmentationCase{ "PreprocessingFails", "case_07", true, "src/Kestrum.py", {}, {},
                      { "  src/Kestrum.py: no femur found",
                        "Preprocessing : <dir> --> Failed: python src/Kestrum.py <dir>: python ended with status 1",
                        "  src/Kestrum.py: no femur found" },
                      1, {} },
    SegmentationCase{ "PreprocessingWritesNothing", "case_07", true, "", {}, {},
                      { "Preprocessing : <dir> --> Done", "Missing result file: <dir>/Preprocessing/Zero_case_07.nii.gz" }, 1, {} },
    SegmentationCase{ "SegmentationFails", "case_07", true, "src/Dovrel.py", { "Preprocessing/Zero_case_07.nii.gz" }, {},
                      { "Preprocessing : <dir> --> Done", "Start segmentation : <dir>", "  src/Dovrel.py: no femur found",
                        "Segmentation : <dir> --> Failed: python src/Dovrel.py --train=False "
                        "--deploy_data_dir=<dir>/Preprocessing/ --deploy_output_dir=<dir>//Segmentation/: "
                        "python ended with status 1",
                        "  src/Dovrel.py: no femur found" },
                      2, {} },
    SegmentationCase{ "LeftLabelMissing", "case_07", true, "",
                      { "Preprocessing/Zero_case_07.nii.gz", "Segmentation/Zero_case_07.nii.gz_Right0.nii.gz" }, {},
                      { "Preprocessing : <dir> --> Done", "Start segmentation : <dir>", "Segmentation : <dir> --> Done",
                        "Missing result file: <dir>/Segmentation/Zero_case_07.nii.gz_Left0.nii.gz" },
                      2, { "Zero_case_07", "Zero_case_07.nii.gz_Right0" } },
    SegmentationCase{ "PreprocessingOfAnEarlierRun", "case_07", true, "", {}, { "Preprocessing/Zero_case_07.nii.gz" },
                      { "Preprocessing : <dir> --> Done",
                        "Result file left by an earlier run, not written by this one: <dir>/Preprocessing/Zero_case_07.nii.gz" },
                      1, {} },
    SegmentationCase{ "LabelsOfAnEarlierRun", "case_07", true, "", { "Preprocessing/Zero_case_07.nii.gz" },
                      { "Segmentation/Zero_case_07.nii.gz_Left0.nii.gz", "Segmentation/Zero_case_07.nii.gz_Right0.nii.gz" },
                      { "Preprocessing : <dir> --> Done", "Start segmentation : <dir>", "Segmentation : <dir> --> Done",
                        "Result file left by an earlier run, not written by this one: "
                        "<dir>/Segmentation/Zero_case_07.nii.gz_Left0.nii.gz",
                        "Result file left by an earlier run, not written by this one: "
                        "<dir>/Segmentation/Zero_case_07.nii.gz_Right0.nii.gz" },
                      2, { "Zero_case_07" } }),
  [](const ::testing::TestParamInfo<SegmentationCase> & info) { return std::string(info.param.title); });

TEST_F(FemurSegmentation, ACancelledDialogEmptiesTheWorkingDirectoryAndTheLabel)
{
  Run([&](FemurView & femur) {
    femur.SelectNewImage("case_07");
    femur.ChooseDirectory(work);
    // The null string stands for a cancelled dialog. It comes after a valid choice, so the test
    // shows that the earlier directory is given up and not kept.
    femur.ChooseDirectory(QString());
    EXPECT_EQ(femur.workingDirLabel->text(), "");
    FemurView::Click(femur.segmentation);
    // The cancelled choice is logged too, with nothing after the colon, and the click then adds
    // the refusal.
    EXPECT_EQ(femur.LogLines(), (QStringList{ "Set a default directory: " + work, "Set a default directory: ",
                                              NoDirectory }));
    // The refusal comes before the case folder is made, so the earlier directory stays untouched.
    EXPECT_FALSE(QFileInfo::exists(work + "/case_07"));
  });
}

// Closes the view in the middle of the first script. The click on Segmentation is still running at
// that moment, so the step has to notice the closing, end python and return without touching the
// view's widgets again.
TEST_F(FemurSegmentation, ClosingTheViewStopsTheRunningScriptAndTheStepsAfterIt)
{
  python.WaitOn("src/Kestrum.py");
  // Created before the run, so it is already listening when the message about the stopped script
  // is written.
  lumlog::Recorder log;
  Run([&](FemurView & femur) {
    femur.SelectNewImage("case_07");
    femur.ChooseDirectory(work);
    // When the script's line is in the box, the buttons wait; then the user closes the view.
    bool buttonsOff = false;
    // The log box is both sender and context, so the connection ends with the widget when the view
    // is destroyed.
    QObject::connect(femur.output, &QPlainTextEdit::textChanged, femur.output, [&femur, &buttonsOff]() {
      // The script's first line is the sign that python is really running; text changes before it
      // are ignored.
      if (femur.output->toPlainText().endsWith("  src/Kestrum.py started"))
      {
        // The state is stored now and checked after the click, because the buttons are gone once
        // the view is closed.
        buttonsOff = !femur.segmentation->isEnabled() && !femur.post->isEnabled() && !femur.setDirectory->isEnabled();
        // The lambda below copies this smart pointer, which keeps the page alive until the queued
        // call has run.
        sylv::IWorkbenchPage::Pointer page = femur.workbench->GetActiveWorkbenchWindow()->GetActivePage();
        // Hiding the view directly would destroy the log box inside its own textChanged signal.
        // Queued, the call runs from the event loop after the signal has returned, while the step
        // is still waiting for python.
        QMetaObject::invokeMethod(femur.output, [page]() { page->HideView(page->FindView("org.orva.views.darofemurplugin")); },
                                  Qt::QueuedConnection);
      }
    });
    // The storage is fetched and held before the click, since the view can no longer be asked for
    // it afterwards.
    orva::DataStorage::Pointer storage = femur.Storage();
    FemurView::Click(femur.segmentation);
    EXPECT_TRUE(buttonsOff);
    // One call means that the segmentation script was not started after the preprocessing was
    // stopped.
    EXPECT_EQ(python.Calls().size(), 1);
    EXPECT_EQ(NodeNames(storage), QStringList{ "case_07" });
    // An empty list shows that the waiting script was ended and did not outlive the view.
    EXPECT_EQ(tarvic::testing::ChildProcesses(), std::vector<std::string>());
    // The stop is reported in the application log, because the view's own log box no longer
    // exists.
    EXPECT_EQ(log.Count("Stopped python and the steps after it: the view was closed."), 1);
  });
}
