#include "QorvaXnatInfoFields.h"

#include "zorbXnatObject.h"

#include <QLabel>
#include <QLineEdit>

namespace QorvaXnatInfoFields
{

void Show(QLineEdit * edit, const zorbXnatObject * object, const QString & key)
{
  edit->setText(object ? object->property(key) : QString());
  edit->setCursorPosition(0);
}

void Store(const QLineEdit * edit, zorbXnatObject * object, const QString & key)
{
  if (object && !edit->text().isEmpty())
  {
    object->setProperty(key, edit->text());
  }
}

void UsePlainText(QWidget * form)
{
  for (QLabel * label : form->findChildren<QLabel *>())
  {
    label->setTextFormat(Qt::PlainText);
  }
}

} // namespace QorvaXnatInfoFields
