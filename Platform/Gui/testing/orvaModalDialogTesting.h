#ifndef orvaModalDialogTesting_h
#define orvaModalDialogTesting_h

// Answering the modal dialogs a view opens while a test drives it.

#include <QString>

#include <functional>

class QWidget;

namespace tarvic::testing
{

/** Runs `action` and answers the first modal dialog it opens by calling `answer` with it (which
 *  closes it); returns the dialog's text (a QMessageBox) or window title (any other dialog), empty
 *  when none opened. A dialog still open after `timeoutMs` is rejected, and the test fails. */
QString AnswerModalDialog(const std::function<void()> & action, const std::function<void(QWidget *)> & answer,
                          int timeoutMs = 20000);

/** Answers the next modal file dialog by choosing these files of one folder (typed as a quoted
 *  list, as a user selecting several files does); `inspect` sees the dialog first. */
void ChooseFilesInNextFileDialog(const QString & folder, const QStringList & names,
                                 const std::function<void(QWidget *)> & inspect = {});

} // namespace tarvic::testing

#endif
