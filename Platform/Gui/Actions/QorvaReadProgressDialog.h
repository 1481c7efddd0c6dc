#ifndef QorvaReadProgressDialog_h
#define QorvaReadProgressDialog_h

#include <QDialog>

#include <cstddef>

class QLabel;
class QProgressBar;
class QPushButton;

/** The progress of a read that takes long: the file being read and, where the read has steps,
 *  the steps done of their total ("12 of 48 files" of a DICOM series; a busy bar otherwise), with
 *  a Cancel button. Cancel, Escape and the window's close button ask the read to stop
 *  (CancelRequested, once): the dialog says so and stays until whoever shows it closes it. */
class QorvaReadProgressDialog : public QDialog
{
  Q_OBJECT

public:
  explicit QorvaReadProgressDialog(QWidget * parent = nullptr);
  ~QorvaReadProgressDialog() override;

  /** The file being read, and its number (from 1) among the `count` files read together. */
  void SetFile(const QString & name, int number, int count);
  /** Steps done of their total; a total of 0 shows a busy bar. */
  void SetProgress(std::size_t done, std::size_t total);

  bool IsCancelRequested() const { return m_CancelRequested; }

  /** Cancel, Escape and closing the window: asks the read to stop; the dialog stays open. */
  void reject() override;

signals:
  void CancelRequested();

private:
  QLabel * m_File;
  QProgressBar * m_Bar;
  QPushButton * m_Cancel;
  bool m_CancelRequested = false;
};

#endif
