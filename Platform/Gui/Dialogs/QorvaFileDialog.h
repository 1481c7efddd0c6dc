#ifndef QorvaFileDialog_h
#define QorvaFileDialog_h

#include <QFileDialog>

/** The workbench's file dialog: a QFileDialog whose exec() runs through orva::ModalDialogs, so that
 *  tests (and runs with nobody at the screen) can answer it. Its static functions take the
 *  arguments of QFileDialog's and answer as they do; use them for the file and folder choices of
 *  the workbench's views. */
class QorvaFileDialog : public QFileDialog
{
  Q_OBJECT

public:
  explicit QorvaFileDialog(QWidget * parent = nullptr, const QString & caption = QString(),
                           const QString & directory = QString(), const QString & filter = QString());
  ~QorvaFileDialog() override;

  /** QDialog::Accepted or QDialog::Rejected, as QFileDialog::exec. */
  int exec() override;

  /** The folder chosen (with ShowDirsOnly only folders are listed); empty when cancelled. */
  static QString getExistingDirectory(QWidget * parent = nullptr, const QString & caption = QString(),
                                      const QString & directory = QString(), Options options = ShowDirsOnly);
  /** The existing file chosen; empty when cancelled. `selectedFilter` (when given) chooses the
   *  name filter shown first and receives the one in use at the end. */
  static QString getOpenFileName(QWidget * parent = nullptr, const QString & caption = QString(),
                                 const QString & directory = QString(), const QString & filter = QString(),
                                 QString * selectedFilter = nullptr, Options options = Options());
  /** The file name to save under; empty when cancelled. `directory` may name a file to propose.
   *  The dialog does not ask before replacing a file (the caller asks, through orva::ModalDialogs);
   *  `selectedFilter` as in getOpenFileName. */
  static QString getSaveFileName(QWidget * parent = nullptr, const QString & caption = QString(),
                                 const QString & directory = QString(), const QString & filter = QString(),
                                 QString * selectedFilter = nullptr, Options options = Options());

private:
  /** Runs the dialog with `selectedFilter` shown first; the first file chosen (empty when
   *  cancelled), and the filter in use into `selectedFilter`. */
  static QString RunForFile(QorvaFileDialog & dialog, QString * selectedFilter);
};

#endif
