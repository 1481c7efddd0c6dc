// The workbench's file dialogs run through the road of modal dialogs: a test answers them with a
// folder, a file or a cancel, and sees how they were built.
#include "QorvaFileDialog.h"
#include "orvaDialogRecorder.h"
#include "orvaViewTesting.h"
#include "tarvicProgramRunner.h"
#include "orvaFileDialogTesting.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(FileDialog, AnsweredWithAFolderAFileOrACancelAsTheStaticFunctionsAreCalled)
{
  tarvic::testing::TemporaryFolder folder("dialogs");
  const QString base = QString::fromStdString(folder.Path().string());
  const QString templates = base + "/my templates";
  QDir().mkpath(templates);
  QFile(templates + "/Template.stl").open(QIODevice::WriteOnly);

  tarvic::testing::DialogRecorder dialogs;
  QStringList seen;
  const auto inspect = [&seen](QFileDialog & dialog) {
    seen << dialog.windowTitle() + " | " + dialog.nameFilters().join(";;") + " | " + QString::number(dialog.fileMode()) + " | " +
              QString::number(dialog.options());
  };
  dialogs.Answer(tarvic::testing::FileDialogAnswer(templates, inspect));
  EXPECT_EQ(QorvaFileDialog::getExistingDirectory(nullptr, "Open Directory", QString(),
                                                  QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks),
            templates);
  QString filter;
  dialogs.Answer(tarvic::testing::FileDialogAnswer(templates + "/Template.stl", inspect));
  EXPECT_EQ(QorvaFileDialog::getOpenFileName(nullptr, "Open Template Model", QString(), "3D Model Files (*.stl *.obj *.vtk)", &filter),
            templates + "/Template.stl");
  EXPECT_EQ(filter, "3D Model Files (*.stl *.obj *.vtk)");
  dialogs.Answer(tarvic::testing::FileDialogAnswer(QString(), inspect));
  EXPECT_EQ(QorvaFileDialog::getOpenFileName(nullptr, "Open Template Model"), "");

  EXPECT_EQ(seen, (QStringList{"Open Directory | All Files (*) | " + QString::number(QFileDialog::Directory) + " | " +
                                 QString::number(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks),
                               "Open Template Model | 3D Model Files (*.stl *.obj *.vtk) | " + QString::number(QFileDialog::ExistingFile) + " | 0",
                               "Open Template Model | All Files (*) | " + QString::number(QFileDialog::ExistingFile) + " | 0"}));
  ASSERT_EQ(dialogs.Dialogs().size(), 3);
  EXPECT_EQ(dialogs.Dialogs()[0].className, "QorvaFileDialog");
}
