// The case export: file and folder names on a small storage, the names and files it refuses, and
// the "Export" button with its folder dialog in a running workbench.
#include "DaroCaseExport.h"
#include "DaroViewTesting.h"
#include "orvaDialogRecorder.h"

#include "orvaImage.h"
#include "orvaStandaloneDataStorage.h"
#include "orvaSurface.h"
#include "orvaWorkbenchUtil.h"
#include "orvaFileDialogTesting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <sstream>

#include <gtest/gtest.h>

using tarvic::testing::AddNode;
using daro::testing::SmallImage;

namespace
{

/** The files below a folder, relative to it, sorted. */
QStringList FilesBelow(const QString & folder)
{
  QStringList files;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
  {
    files << QDir(folder).relativeFilePath(it.next());
  }
  // QDirIterator promises no order; sorting lets the result be compared with a fixed list.
  files.sort();
  return files;
}

} // namespace

// Covers the three separators, a name without one and a name that begins with one, which gives an
// empty ID. The dot does not separate, so "P012.lesion-x" is cut at the hyphen.
TEST(CaseExport, CaseIdIsTheNameUpToTheFirstSeparator)
{
  EXPECT_EQ(DaroCaseExport::CaseId("P012-lesion"), "P012");
  EXPECT_EQ(DaroCaseExport::CaseId("P012_mask"), "P012");
  EXPECT_EQ(DaroCaseExport::CaseId("P012 mask"), "P012");
  EXPECT_EQ(DaroCaseExport::CaseId("P012"), "P012");
  EXPECT_EQ(DaroCaseExport::CaseId("-lesion"), "");
  EXPECT_EQ(DaroCaseExport::CaseId("P012.lesion-x"), "P012.lesion");
}

// Exports images with and without derived nodes next to surfaces, then compares the files on disk,
// the progress text and the problems.
TEST(CaseExport, FileNamesOnASmallStorage)
{
  QTemporaryDir out;
  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  orva::DataNode::Pointer first = AddNode("first scan", SmallImage(), nullptr, storage);
  AddNode("P012-lesion", SmallImage(), first, storage);
  // Its own name would give the ID Q7, yet the file goes to P012 because the first derived node
  // has set the ID.
  orva::DataNode::Pointer skin = AddNode("Q7_x", SmallImage(), first, storage);
  AddNode("P012-deeper", SmallImage(), skin, storage); // derived from a derived node: not exported
  // Derived nodes are not checked for being images, so this surface reaches the save and fails
  // there. At the top level the surface "mesh" is skipped with a progress line and does not count
  // as a problem.
  AddNode("P012-surface", orva::Surface::New(), first, storage);
  AddNode("mesh", orva::Surface::New(), nullptr, storage);
  AddNode("lonely", SmallImage(), nullptr, storage);

  std::ostringstream printed;
  const QStringList problems = DaroCaseExport(out.path(), printed).Run(storage);

  EXPECT_EQ(FilesBelow(out.path()), (QStringList{"P012/P012-CT.nii.gz", "P012/P012-lesion.nii.gz", "P012/Q7_x.nii.gz",
                                                 "Temp-CT.nii.gz"}));
  // The message of the failed save has no line end, so the next progress line follows directly on
  // "P012-surface".
  EXPECT_EQ(printed.str(), "Name: first scan\n"
                           "Child Name: P012-lesion\n"
                           "ID: P012\n"
                           "Child Name: Q7_x\n"
                           "Child Name: P012-surface\n"
                           "Failed to save file: P012-surface"
                           "mesh is not an image\n"
                           "Name: lonely\n");
  ASSERT_EQ(problems.size(), 1);
  EXPECT_EQ(problems[0], "'P012-surface' could not be saved as " + out.path() + "/P012/P012-surface.nii.gz.");

  // Exporting again reuses the folder and replaces the files of the earlier export.
  std::ostringstream again;
  // The new exporter starts with no written files on its list, so those already on disk do not
  // count as duplicates. The one problem is the surface again.
  EXPECT_EQ(DaroCaseExport(out.path(), again).Run(storage).size(), 1);
  EXPECT_EQ(FilesBelow(out.path()).size(), 4);
}

// Puts several refusals into one storage, since the export has to go on with the next node after
// each. The problems are compared in storage order, so moving an AddNode call changes the expected
// list.
TEST(CaseExport, RefusesNamesThatLeaveTheFolderAndFilesWrittenTwice)
{
  QTemporaryDir out;
  QTemporaryDir elsewhere;
  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  // Two images without derived nodes would both write Temp-CT.nii.gz.
  AddNode("a", SmallImage(), nullptr, storage);
  AddNode("b", SmallImage(), nullptr, storage);
  // A case ID that is no folder name: the case is not exported.
  orva::DataNode::Pointer up = AddNode("up", SmallImage(), nullptr, storage);
  // The text before "_" is "..", which would name the parent of the output folder.
  AddNode(".._lesion", SmallImage(), up, storage);
  orva::DataNode::Pointer dash = AddNode("dash", SmallImage(), nullptr, storage);
  AddNode("-lesion", SmallImage(), dash, storage);
  // A good ID, a derived name with a separator, and a derived node named like the image's file.
  orva::DataNode::Pointer c = AddNode("c", SmallImage(), nullptr, storage);
  AddNode("P020-a", SmallImage(), c, storage);
  // Only this node is dropped: "P020-a" has already set the ID, and the nodes after it are still
  // handled.
  AddNode("P020-x/../../escape", SmallImage(), c, storage);
  // Becomes P020/P020-CT.nii.gz before the image "c" is saved, so "c" is the one refused.
  AddNode("P020-CT", SmallImage(), c, storage);
  // A case folder that is a link out of the output folder.
  ASSERT_TRUE(QFile::link(elsewhere.path(), out.path() + "/P030"));
  orva::DataNode::Pointer d = AddNode("d", SmallImage(), nullptr, storage);
  // P030 is a valid folder name, so CheckPathName accepts it and only IsInsideFolder stops this
  // case.
  AddNode("P030-a", SmallImage(), d, storage);

  std::ostringstream printed;
  const QStringList problems = DaroCaseExport(out.path(), printed).Run(storage);

  EXPECT_EQ(FilesBelow(out.path()), (QStringList{"P020/P020-CT.nii.gz", "P020/P020-a.nii.gz", "Temp-CT.nii.gz"}));
  // Looks into the link's target itself, because the listing of the output folder does not enter
  // linked folders.
  EXPECT_TRUE(FilesBelow(elsewhere.path()).isEmpty());
  const QString o = out.path();
  EXPECT_EQ(problems,
            (QStringList{"'b' not exported: " + o + "/Temp-CT.nii.gz was already written for 'a' in this export.",
                         "Case of 'up' not exported: the case ID '..' from '.._lesion' cannot name a folder in " + o +
                           " (the name \"..\" names a folder itself).",
                         "Case of 'dash' not exported: the case ID '' from '-lesion' cannot name a folder in " + o +
                           " (the name is empty).",
                         "'P020-x/../../escape' not exported: its name cannot name a file (the name "
                         "\"P020-x/../../escape\" holds the separator \"/\").",
                         "'c' not exported: " + o + "/P020/P020-CT.nii.gz was already written for 'P020-CT' in this export.",
                         "Case of 'd' not exported: the case ID 'P030' from 'P030-a' cannot name a folder in " + o +
                           " (it leads out of the folder)."}));
  // Refusals are printed through Problem with a line end, so each has its full text in the
  // progress output. A failed save would not match here, as it prints different words.
  for (const QString & problem : problems)
  {
    EXPECT_NE(printed.str().find(problem.toStdString() + "\n"), std::string::npos) << problem.toStdString();
  }
}

// With an empty folder the path would become "/Temp-CT.nii.gz", at the root of the file system, so
// Run has to stop before it looks at the nodes.
TEST(CaseExport, AnEmptyOutputFolderExportsNothing)
{
  orva::StandaloneDataStorage::Pointer storage = orva::StandaloneDataStorage::New();
  AddNode("a", SmallImage(), nullptr, storage);
  std::ostringstream printed;
  const QStringList problems = DaroCaseExport(QString(), printed).Run(storage);
  EXPECT_EQ(problems, QStringList{"No output folder was chosen: nothing is exported."});
  EXPECT_FALSE(QFile::exists("/Temp-CT.nii.gz"));
}

// Clicks the button twice, first with the dialog cancelled and then with the temporary folder
// chosen, to cover the way from the dialog to the files.
TEST(BreastUSView, ExportWritesIntoTheFolderChosenInTheDialog)
{
  QTemporaryDir out;
  tarvic::testing::FrameworkRun run(tarvic::testing::ViewPlugins({"Daro.Plugin.BreastUS"}));
  tarvic::testing::RunWithView(run, "org.orva.views.darobreastus", [&](sylv::IWorkbench *, QWidget * window) {
    auto * button = window->findChild<QPushButton *>("m_ExportBtn");
    ASSERT_TRUE(button && button->isEnabled());
    orva::DataNode::Pointer scan = AddNode("scan", SmallImage());
    AddNode("P012-lesion", SmallImage(), scan);
    AddNode("other", SmallImage());

    // Cancelled: nothing is written.
    tarvic::testing::DialogRecorder dialogs; // a folder dialog without an answer is cancelled
    button->click();
    EXPECT_EQ(dialogs.Titles(), QStringList{"Select Output Folder"});
    EXPECT_EQ(run.Log().Count("No output folder chosen: nothing is exported."), 1);
    EXPECT_TRUE(FilesBelow(out.path()).isEmpty());

    ::testing::internal::CaptureStdout();
    // Set before the click, because the click opens the dialog and returns only once it is closed.
    dialogs.Answer(tarvic::testing::FileDialogAnswer(out.path(), [](QFileDialog & chooser) {
      EXPECT_TRUE(chooser.testOption(QFileDialog::ShowDirsOnly));
    }));
    button->click();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(dialogs.Titles(), (QStringList{"Select Output Folder", "Select Output Folder"}));
    EXPECT_EQ(FilesBelow(out.path()), (QStringList{"P012/P012-CT.nii.gz", "P012/P012-lesion.nii.gz", "Temp-CT.nii.gz"}));
    // The view hands std::cout to the exporter, so the captured output is exactly the progress
    // text. "other" has no derived nodes and therefore prints no ID.
    EXPECT_EQ(printed, "Name: scan\nChild Name: P012-lesion\nID: P012\nName: other\n");
    EXPECT_EQ(run.Log().Count("not exported"), 0);
  });
}
