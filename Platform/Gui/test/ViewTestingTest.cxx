// The view tests' answers to dialogs: given when the dialog shows, whether or not its window has
// been activated (and its name field has the keyboard focus) by then.
#include "orvaViewTesting.h"
#include "tarvicProgramRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace
{

/** Gives the dialog's window the activation and its name field the focus, as the window system
 *  does some moments after the dialog shows. */
void Activate(QFileDialog * dialog)
{
  QApplication::setActiveWindow(dialog);
  auto * name = dialog->findChild<QLineEdit *>("fileNameEdit");
  ASSERT_TRUE(name);
  name->setFocus();
  ASSERT_TRUE(name->hasFocus());
}

} // namespace

TEST(ViewTesting, FileDialogsAreAnsweredWhereverTheFocusIs)
{
  tarvic::testing::TemporaryFolder folder("dialogs");
  const QString base = QString::fromStdString(folder.Path().string());
  const QString file = base + "/my templates/Template.stl";
  QDir().mkpath(base + "/my templates");
  QFile(file).open(QIODevice::WriteOnly);

  for (const bool activated : {false, true})
  {
    SCOPED_TRACE(activated ? "activated" : "not activated yet");
    const auto inspect = [activated](QFileDialog * dialog) {
      if (activated)
      {
        Activate(dialog);
      }
    };
    QString chosen;
    const QString title = tarvic::testing::AnswerModalDialog(
      [&chosen] { chosen = QFileDialog::getOpenFileName(nullptr, "Open Template Model", QString(), "3D Model Files (*.stl)"); },
      tarvic::testing::FileDialogAnswer(file, inspect));
    EXPECT_EQ(title, "Open Template Model");
    EXPECT_EQ(chosen, file);

    chosen = "unchanged";
    tarvic::testing::AnswerModalDialog([&chosen] { chosen = QFileDialog::getExistingDirectory(nullptr, "Open Directory"); },
                                       tarvic::testing::FileDialogAnswer(base + "/my templates", inspect));
    EXPECT_EQ(chosen, base + "/my templates");

    tarvic::testing::AnswerModalDialog([&chosen] { chosen = QFileDialog::getExistingDirectory(nullptr, "Open Directory"); },
                                       tarvic::testing::FileDialogAnswer(QString(), inspect));
    EXPECT_EQ(chosen, "");
  }
}

TEST(ViewTesting, AMessageBoxIsAnsweredAndItsTextTold)
{
  int button = 0;
  const QString text = tarvic::testing::AnswerModalDialog(
    [&button] { button = QMessageBox::information(nullptr, "Template", "Please select an image.", QMessageBox::Ok | QMessageBox::Cancel); },
    [](QDialog * dialog) { qobject_cast<QMessageBox *>(dialog)->button(QMessageBox::Cancel)->click(); });
  EXPECT_EQ(text, "Please select an image.");
  EXPECT_EQ(button, QMessageBox::Cancel);
  EXPECT_EQ(tarvic::testing::AnswerModalDialog([] {}, [](QDialog *) { ADD_FAILURE() << "no dialog was opened"; }), "");
}
