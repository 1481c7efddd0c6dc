// The workbench's file dialogs run through the road of modal dialogs: a test answers them with a
// folder, a file or a cancel, and sees how they were built.
#include "QorvaFileDialog.h"
#include "orvaDialogRecorder.h"
#include "orvaFileDialogTesting.h"
#include "tarvicProgramRunner.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace
{

/** How a dialog was built when it was run. */
struct Built
{
  QString title;
  QStringList filters;
  // None of the cases below expects AnyFile, so if the dialog never reached the recording
  // function, the comparison of modes would fail.
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  QFileDialog::Options options;
};

} // namespace

TEST(FileDialog, AnsweredWithAFolderAFileOrACancelAsTheStaticFunctionsAreCalled)
{
  tarvic::testing::TemporaryFolder folder("dialogs");
  const QString templates = QString::fromStdString(folder.Path().string()) + "/my templates";
  QDir().mkpath(templates);
  // The temporary QFile creates an empty file and closes it at the end of the statement. The file
  // has to exist, as the dialog is in ExistingFile mode; its contents are never read here.
  QFile(templates + "/Template.stl").open(QIODevice::WriteOnly);
  const QString modelFilter = "3D Model Files (*.stl *.obj *.vtk)";
  const QFileDialog::Options folderOptions = QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks;

  struct Case
  {
    const char * what;
    QString answer; // empty: cancel
    std::function<QString()> call;
    QString result;
    Built built;
  };
  // Declared outside the cases because the second one captures it by reference and has the dialog
  // write to it. It is checked after the loop, once that case has run.
  QString filter;
  const std::vector<Case> cases = {
    { "a folder", templates,
      [&] { return QorvaFileDialog::getExistingDirectory(nullptr, "Open Directory", QString(), folderOptions); }, templates,
      { "Open Directory", { "All Files (*)" }, QFileDialog::Directory, folderOptions } },
    { "a file, with its filter", templates + "/Template.stl",
      [&] { return QorvaFileDialog::getOpenFileName(nullptr, "Open Template Model", QString(), modelFilter, &filter); },
      templates + "/Template.stl", { "Open Template Model", { modelFilter }, QFileDialog::ExistingFile, {} } },
    { "a cancel", QString(), [] { return QorvaFileDialog::getOpenFileName(nullptr, "Open Template Model"); }, QString(),
      { "Open Template Model", { "All Files (*)" }, QFileDialog::ExistingFile, {} } },
  };
  for (const Case & c : cases)
  {
    SCOPED_TRACE(c.what);
    // A fresh recorder for each case keeps the count of dialogs below at one.
    tarvic::testing::DialogRecorder dialogs;
    Built built;
    // The settings are copied while the dialog is there to be asked, since the static functions
    // hand back nothing but a path.
    dialogs.Answer(tarvic::testing::FileDialogAnswer(c.answer, [&built](QFileDialog & dialog) {
      built = { dialog.windowTitle(), dialog.nameFilters(), dialog.fileMode(), dialog.options() };
    }));
    // This call runs the dialog and thereby fills `built`, so it has to come before the
    // comparisons.
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(built.title, c.built.title);
    EXPECT_EQ(built.filters, c.built.filters);
    EXPECT_EQ(built.mode, c.built.mode);
    EXPECT_EQ(built.options, c.built.options);
    ASSERT_EQ(dialogs.Dialogs().size(), 1);
    EXPECT_EQ(dialogs.Dialogs()[0].className, "QorvaFileDialog");
  }
  EXPECT_EQ(filter, modelFilter); // the filter in use comes back
}

TEST(FileDialog, AnAnswerThatCannotBeChosenFailsTheTestAndCancels)
{
  tarvic::testing::TemporaryFolder folder("dialogs");
  const QString missing = QString::fromStdString(folder.Path().string()) + "/no such file.stl";
  tarvic::testing::DialogRecorder dialogs;
  dialogs.Answer(tarvic::testing::FileDialogAnswer(missing));
  // The starting text differs from the empty result of a cancel, so the last check proves that the
  // call returned and assigned its value.
  QString chosen = "unchanged";
  // The macro catches the failure that the answer reports and passes if there is exactly one, with
  // this text in it. The assignment inside still takes effect, as the statement runs in this
  // scope.
  EXPECT_NONFATAL_FAILURE(chosen = QorvaFileDialog::getOpenFileName(nullptr, "Open Template Model"),
                          "cannot choose " + missing.toStdString());
  EXPECT_EQ(chosen, "");
}
