#ifndef orvaDialogRecorder_h
#define orvaDialogRecorder_h

// Answering the workbench's modal dialogs in tests, without timers: every dialog run through
// orva::ModalDialogs (QorvaMessageBox, QorvaPreferencesDialog ...) comes here in place of the user.

#include "orvaModalDialogs.h"

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace tarvic::testing
{

/** While it exists, answers each dialog run through orva::ModalDialogs and keeps what it showed.
 *  The answers queued with Answer are used in order; without one, a message box gets its default
 *  button pressed (else its first button) and any other dialog is rejected. */
class DialogRecorder
{
public:
  /** One dialog as it was run. */
  struct Seen
  {
    QString className; // "QorvaMessageBox", "QorvaPreferencesDialog" ...
    QString title;
    QString text;            // a message box's text
    QString informativeText; // and the text beside it
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget * parent = nullptr;
  };

  DialogRecorder();
  ~DialogRecorder();
  DialogRecorder(const DialogRecorder &) = delete;
  DialogRecorder & operator=(const DialogRecorder &) = delete;

  /** The next message box gets `button` pressed. */
  void Answer(QMessageBox::StandardButton button);
  /** The next dialog goes to `answer`, whose result is the dialog's. */
  void Answer(std::function<int(QDialog &)> answer);

  const QList<Seen> & Dialogs() const { return m_Seen; }
  /** The titles of the dialogs seen, in order. */
  QStringList Titles() const;

private:
  int Handle(QDialog & dialog);

  std::deque<std::function<int(QDialog &)>> m_Answers;
  QList<Seen> m_Seen;
  orva::ModalDialogs::Answerer m_Answerer;
};

} // namespace tarvic::testing

#endif
