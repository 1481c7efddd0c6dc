#ifndef orvaFileDialogTesting_h
#define orvaFileDialogTesting_h

// Choosing files in a file dialog that a test answers (through tarvic::testing::DialogRecorder).

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QFileDialog;

namespace tarvic::testing
{

/** Chooses the files `names` of `folder` in a QFileDialog as a user selecting several does (their
 *  names typed as a quoted list) and accepts it; returns the dialog's result (accepted unless the
 *  dialog refused the choice). For DialogRecorder::Answer. */
int ChooseFiles(QDialog & fileDialog, const QString & folder, const QStringList & names);

/** An answer to a file dialog for DialogRecorder::Answer: `inspect` sees the dialog first (when
 *  given); then a folder is chosen by showing it with no name typed, a file with ChooseFiles, and
 *  an empty path cancels. A path that does not exist, or a choice the dialog refuses, fails the
 *  test and cancels. */
std::function<int(QDialog &)> FileDialogAnswer(const QString & path, const std::function<void(QFileDialog &)> & inspect = {});

} // namespace tarvic::testing

#endif
