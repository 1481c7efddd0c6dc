#ifndef QorvaMessageBox_h
#define QorvaMessageBox_h

#include <QMessageBox>

/** The workbench's message box: a QMessageBox whose exec() runs through orva::ModalDialogs, so that
 *  tests can see and answer it. Its static functions have the signatures and results of
 *  QMessageBox's; use them (or a QorvaMessageBox object) for every box the workbench shows. */
class QorvaMessageBox : public QMessageBox
{
  Q_OBJECT

public:
  explicit QorvaMessageBox(QWidget * parent = nullptr);
  QorvaMessageBox(Icon icon, const QString & title, const QString & text, StandardButtons buttons = NoButton,
                  QWidget * parent = nullptr);
  ~QorvaMessageBox() override;

  /** The button pressed (a StandardButton for standard buttons), as QMessageBox::exec. */
  int exec() override;

  static StandardButton information(QWidget * parent, const QString & title, const QString & text,
                                    StandardButtons buttons = Ok, StandardButton defaultButton = NoButton);
  static StandardButton question(QWidget * parent, const QString & title, const QString & text,
                                 StandardButtons buttons = StandardButtons(Yes | No),
                                 StandardButton defaultButton = NoButton);
  static StandardButton warning(QWidget * parent, const QString & title, const QString & text, StandardButtons buttons = Ok,
                                StandardButton defaultButton = NoButton);
  static StandardButton critical(QWidget * parent, const QString & title, const QString & text, StandardButtons buttons = Ok,
                                 StandardButton defaultButton = NoButton);

private:
  static StandardButton Show(Icon icon, QWidget * parent, const QString & title, const QString & text,
                             StandardButtons buttons, StandardButton defaultButton);
};

#endif
