#ifndef QorvaTubeGraphDialogLayout_h
#define QorvaTubeGraphDialogLayout_h

// What the tube graph dialogs share: their main layout, the row of their two buttons, and how a
// field that must not stay empty is pointed out.

#include <QHBoxLayout>
#include <QVBoxLayout>

class QDialog;
class QSize;
class QPushButton;

namespace tubegraph
{

/** The dialog's vertical layout, margins and spacing 5. */
QVBoxLayout * MakeDialogLayout(QDialog * dialog);
/** A row with "Ok" and "Cancle", both at the right. */
QHBoxLayout * MakeOkCancleRow(QPushButton * ok, QPushButton * cancle);
/** Fixes the dialog's size at `size`, or larger where its content needs more (longer texts in a
 *  larger font), so that no text is cut. Run after the content is in place. */
void SetFixedSizeAtLeast(QDialog * dialog, const QSize & size);
/** Gives a field the red border of missing input; the dialog stays open. */
void MarkMissingInput(QWidget * field);

} // namespace tubegraph

#endif
