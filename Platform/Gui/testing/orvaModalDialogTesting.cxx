/*
 * Answers modal dialogs by polling for the active modal widget every 10 ms, since the call that
 * opens one blocks in the dialog's own event loop, where timers still fire. AnswerModalDialog runs
 * the opening action itself and returns after it; ChooseFilesInNextFileDialog only arms a timer
 * and returns, so it must be called before the dialog opens.
 */
#include "orvaModalDialogTesting.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace tarvic::testing
{

QString AnswerModalDialog(const std::function<void()> & action, const std::function<void(QWidget *)> & answer,
                          int timeoutMs)
{
  QString seen;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&]() {
    QWidget * dialog = QApplication::activeModalWidget();
    if (dialog == nullptr)
    {
      return;
    }
    // Stopped before answering, as an answer that processes events would otherwise be called again
    // for the same dialog.
    poll.stop();
    auto * box = qobject_cast<QMessageBox *>(dialog);
    seen = box ? box->text() : dialog->windowTitle();
    answer(dialog);
  });
  // A dialog left open (or one the answer did not close) does not hang the test.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&]() {
    if (auto * dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
    {
      ADD_FAILURE() << "a modal dialog was still open after " << timeoutMs << " ms";
      // Rejecting ends the dialog's event loop, so the blocked action can return.
      dialog->reject();
    }
  });
  poll.start();
  watchdog.start(timeoutMs);
  action();
  poll.stop();
  watchdog.stop();
  return seen;
}

void ChooseFilesInNextFileDialog(const QString & folder, const QStringList & names,
                                 const std::function<void(QWidget *)> & inspect)
{
  // On the heap and with copied captures, because the function returns before the dialog appears;
  // the timer deletes itself once it has found one.
  auto * timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, folder, names, inspect] {
    auto * dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
    {
      return;
    }
    timer->stop();
    timer->deleteLater();
    if (inspect)
    {
      inspect(dialog);
    }
    dialog->setDirectory(folder);
    QStringList quoted;
    for (const QString & name : names)
    {
      quoted << '"' + name + '"';
    }
    auto * edit = dialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_TRUE(edit);
    edit->setText(quoted.join(' '));
    static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept (protected there) checks the choice
  });
  timer->start();
}

} // namespace tarvic::testing
