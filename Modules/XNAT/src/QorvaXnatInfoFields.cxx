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

void ShowIdentifier(QLineEdit * edit, const zorbXnatObject * object, bool showOnly)
{
  // The object tree addresses subjects and experiments by label (their "ID" property holds it);
  // the server's own id is the last part of the address it lists them under ("/data/subjects/<id>").
  const QString uri = object && showOnly ? object->property(QStringLiteral("URI")) : QString();
  const QString id = uri.section(QLatin1Char('/'), -1);
  if (id.isEmpty())
  {
    Show(edit, object, QStringLiteral("label"));
    return;
  }
  edit->setText(id);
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
