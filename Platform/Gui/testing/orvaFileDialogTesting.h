#ifndef orvaFileDialogTesting_h
#define orvaFileDialogTesting_h

// Choosing files in a file dialog that a test answers (through tarvic::testing::DialogRecorder).

#include <QString>
#include <QStringList>

class QDialog;

namespace tarvic::testing
{

/** Chooses the files `names` of `folder` in a QFileDialog as a user selecting several does (their
 *  names typed as a quoted list) and accepts it; returns the dialog's result (accepted unless the
 *  dialog refused the choice). For DialogRecorder::Answer. */
int ChooseFiles(QDialog & fileDialog, const QString & folder, const QStringList & names);

} // namespace tarvic::testing

#endif
