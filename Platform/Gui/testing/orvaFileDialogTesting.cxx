#include "orvaFileDialogTesting.h"

#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tarvic::testing
{

int ChooseFiles(QDialog & fileDialog, const QString & folder, const QStringList & names)
{
  auto * files = qobject_cast<QFileDialog *>(&fileDialog);
  auto * edit = files != nullptr ? files->findChild<QLineEdit *>("fileNameEdit") : nullptr;
  if (edit == nullptr)
  {
    ADD_FAILURE() << "not a file dialog with a name field: " << fileDialog.windowTitle().toStdString();
    return QDialog::Rejected;
  }
  files->setDirectory(folder);
  QStringList quoted;
  for (const QString & name : names)
  {
    quoted << '"' + name + '"';
  }
  edit->setText(names.size() == 1 ? names.first() : quoted.join(' '));
  fileDialog.accept(); // the file dialog's own accept: it checks the files
  return fileDialog.result();
}

} // namespace tarvic::testing
