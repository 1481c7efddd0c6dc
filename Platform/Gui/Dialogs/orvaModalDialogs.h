#ifndef orvaModalDialogs_h
#define orvaModalDialogs_h

#include <functional>

class QDialog;

namespace orva
{

/** The one road of the workbench's modal dialogs, so that they can be answered in place of a user
 *  (by tests, or by a run with nobody at the screen). QorvaMessageBox and QorvaPreferencesDialog
 *  take it in their exec(); another dialog takes it with Exec(dialog, [&] { return dialog.QDialog::exec(); }).
 *
 *  Without an Answerer, Exec shows the dialog modally as usual and returns its result. While
 *  Answerers exist, the innermost one gets each dialog, fully built but never shown, and what it
 *  returns becomes the dialog's result and Exec's (for a message box, the QMessageBox::StandardButton
 *  pressed). While it answers, the answerer is set aside: a dialog that it runs itself
 *  (dialog.exec()) is shown for real, or answered by the next answerer out. GUI thread only. */
class ModalDialogs
{
public:
  ModalDialogs() = delete;

  /** Runs `dialog`: through the innermost Answerer, else through `show` (the dialog's own exec). */
  static int Exec(QDialog & dialog, const std::function<int()> & show);

  /** Answers the modal dialogs that are run while it exists (innermost first). */
  class Answerer
  {
  public:
    explicit Answerer(std::function<int(QDialog & dialog)> answer);
    ~Answerer();
    Answerer(const Answerer &) = delete;
    Answerer & operator=(const Answerer &) = delete;

    /** How many dialogs it answered. */
    int Count() const { return m_Count; }

  private:
    friend class ModalDialogs;
    std::function<int(QDialog &)> m_Answer;
    int m_Count = 0;
  };
};

} // namespace orva

#endif
