/*
 * Routes file and folder choices through ModalDialogs::Exec. Each static function builds a dialog
 * on the stack, sets its mode and options, and runs it through the overridden exec, where an
 * Answerer can step in. The two file choosers share RunForFile, which also carries the name filter
 * in and out.
 */
#include "QorvaFileDialog.h"

#include "orvaModalDialogs.h"

QorvaFileDialog::QorvaFileDialog(QWidget * parent, const QString & caption, const QString & directory,
                                 const QString & filter)
  : QFileDialog(parent, caption, directory, filter)
{
}

QorvaFileDialog::~QorvaFileDialog() = default;

int QorvaFileDialog::exec()
{
  // The base's exec is named in full; a plain exec() would come back here without end.
  return orva::ModalDialogs::Exec(*this, [this] { return QFileDialog::exec(); });
}

QString QorvaFileDialog::getExistingDirectory(QWidget * parent, const QString & caption, const QString & directory,
                                              Options options)
{
  QorvaFileDialog dialog(parent, caption, directory);
  dialog.setFileMode(Directory);
  dialog.setOptions(options);
  // value(0) gives an empty string, not a failed access, for an empty list.
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QorvaFileDialog::getOpenFileName(QWidget * parent, const QString & caption, const QString & directory,
                                         const QString & filter, QString * selectedFilter, Options options)
{
  QorvaFileDialog dialog(parent, caption, directory, filter);
  dialog.setFileMode(ExistingFile);
  dialog.setOptions(options);
  return RunForFile(dialog, selectedFilter);
}

QString QorvaFileDialog::getSaveFileName(QWidget * parent, const QString & caption, const QString & directory,
                                         const QString & filter, QString * selectedFilter, Options options)
{
  QorvaFileDialog dialog(parent, caption, directory, filter);
  dialog.setAcceptMode(AcceptSave);
  dialog.setFileMode(AnyFile);
  // Added to the caller's options, so passing others does not drop it.
  dialog.setOptions(options | DontConfirmOverwrite);
  return RunForFile(dialog, selectedFilter);
}

QString QorvaFileDialog::RunForFile(QorvaFileDialog & dialog, QString * selectedFilter)
{
  if (selectedFilter && !selectedFilter->isEmpty())
  {
    dialog.selectNameFilter(*selectedFilter);
  }
  if (dialog.exec() != QDialog::Accepted)
  {
    // After a cancel the caller's filter keeps its old value.
    return QString();
  }
  if (selectedFilter)
  {
    *selectedFilter = dialog.selectedNameFilter();
  }
  return dialog.selectedFiles().value(0);
}
