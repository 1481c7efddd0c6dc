#ifndef QorvaXnatInfoFields_h
#define QorvaXnatInfoFields_h

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
class zorbXnatObject;

/** What the XNAT info widgets share: showing properties in their line edits and writing the
 *  filled ones back into a new object. */
namespace QorvaXnatInfoFields
{
/** The edit shows the object's property (empty when it has none). */
void Show(QLineEdit * edit, const zorbXnatObject * object, const QString & key);
/** The identifier row of a subject or experiment: what is created under "ID*:" is its label, and
 *  what is shown under "ID:" is the server's id, the last part of its "URI" (the label while it
 *  has none). */
void ShowIdentifier(QLineEdit * edit, const zorbXnatObject * object, bool showOnly);
/** A non-empty edit's text goes into the object's property; an empty edit changes nothing. */
void Store(const QLineEdit * edit, zorbXnatObject * object, const QString & key);
/** Server texts in the form's labels are shown as they are, never as markup. */
void UsePlainText(QWidget * form);
} // namespace QorvaXnatInfoFields

#endif
