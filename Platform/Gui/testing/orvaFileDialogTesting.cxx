/*
 * Drives a QFileDialog through its name field and its own accept, so the dialog's checks apply to
 * the choice. FileDialogAnswer packs this as a callback that sorts the path into cancel, file or
 * folder, and passes a file on to ChooseFiles.
 */
#include "orvaFileDialogTesting.h"

#include <QFileDialog>
#include <QFileInfo>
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
  // Set before the names are typed, because they are bare file names read relative to this folder.
  files->setDirectory(folder);
  QStringList quoted;
  for (const QString & name : names)
  {
    quoted << '"' + name + '"';
  }
  // One name goes in unquoted; a.stl and b.stl become "a.stl" "b.stl", the form in which the
  // dialog reads several files.
  edit->setText(names.size() == 1 ? names.first() : quoted.join(' '));
  fileDialog.accept(); // the file dialog's own accept: it checks the files
  return fileDialog.result();
}

std::function<int(QDialog &)> FileDialogAnswer(const QString & path, const std::function<void(QFileDialog &)> & inspect)
{
  return [path, inspect](QDialog & dialog) {
    auto * files = qobject_cast<QFileDialog *>(&dialog);
    if (files && inspect)
    {
      inspect(*files);
    }
    const QFileInfo chosen(path);
    int result = QDialog::Rejected;
    if (path.isEmpty())
    {
      // cancelled
    }
    else if (!files || !chosen.exists())
    {
      ADD_FAILURE() << "cannot choose " << path.toStdString() << " in the dialog " << dialog.windowTitle().toStdString();
    }
    else
    {
      if (!chosen.isDir())
      {
        result = ChooseFiles(dialog, chosen.absolutePath(), { chosen.fileName() });
      }
      else
      {
        files->setDirectory(chosen.absoluteFilePath()); // a folder dialog answers the folder it shows
        if (auto * name = files->findChild<QLineEdit *>("fileNameEdit"))
        {
          // A name left in the field would be taken as part of the choice instead of the folder
          // itself.
          name->clear();
        }
        dialog.accept();
        result = dialog.result();
      }
      if (result != QDialog::Accepted)
      {
        ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
      }
    }
    if (result != QDialog::Accepted)
    {
      // A refused accept leaves the dialog open, so the reject closes it and settles the result
      // returned below.
      dialog.reject();
    }
    return dialog.result();
  };
}

} // namespace tarvic::testing
