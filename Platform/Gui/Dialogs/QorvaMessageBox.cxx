/*
 * Gives the message boxes one path: each static function passes its icon to Show, which builds the
 * box on the stack and calls the overridden exec, and that hands over to ModalDialogs::Exec. The
 * number that comes back, from the user or an Answerer, is then turned into a StandardButton.
 */
#include "QorvaMessageBox.h"

#include "orvaModalDialogs.h"

QorvaMessageBox::QorvaMessageBox(QWidget * parent)
  : QMessageBox(parent)
{
}

QorvaMessageBox::QorvaMessageBox(Icon icon, const QString & title, const QString & text, StandardButtons buttons,
                                 QWidget * parent)
  : QMessageBox(icon, title, text, buttons, parent)
{
}

QorvaMessageBox::~QorvaMessageBox() = default;

int QorvaMessageBox::exec()
{
  // The lambda runs only when no Answerer takes the box, and calls the base's version so that it
  // does not recurse.
  return orva::ModalDialogs::Exec(*this, [this] { return QMessageBox::exec(); });
}

QMessageBox::StandardButton QorvaMessageBox::Show(Icon icon, QWidget * parent, const QString & title, const QString & text,
                                                  StandardButtons buttons, StandardButton defaultButton)
{
  QorvaMessageBox box(icon, title, text, buttons, parent);
  // Needs the buttons to be there already, which the constructor saw to; NoButton names none of
  // them.
  box.setDefaultButton(defaultButton);
  const int result = box.exec();
  // -1 is no button's value; it is reported as Cancel, whether or not the box offers that button.
  return result == -1 ? Cancel : static_cast<StandardButton>(result);
}

QMessageBox::StandardButton QorvaMessageBox::information(QWidget * parent, const QString & title, const QString & text,
                                                         StandardButtons buttons, StandardButton defaultButton)
{
  return Show(Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton QorvaMessageBox::question(QWidget * parent, const QString & title, const QString & text,
                                                      StandardButtons buttons, StandardButton defaultButton)
{
  return Show(Question, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton QorvaMessageBox::warning(QWidget * parent, const QString & title, const QString & text,
                                                     StandardButtons buttons, StandardButton defaultButton)
{
  return Show(Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton QorvaMessageBox::critical(QWidget * parent, const QString & title, const QString & text,
                                                      StandardButtons buttons, StandardButton defaultButton)
{
  return Show(Critical, parent, title, text, buttons, defaultButton);
}
