/*
 * Builds layouts for the dialogs, fixes their size and marks fields; a dialog needs its layout
 * before its size can be fixed.
 */
#include "QorvaTubeGraphDialogLayout.h"

#include <QDialog>
#include <QPushButton>

namespace tubegraph
{

QVBoxLayout * MakeDialogLayout(QDialog * dialog)
{
  auto * layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->setSpacing(5);
  return layout;
}

QHBoxLayout * MakeOkCancleRow(QPushButton * ok, QPushButton * cancle)
{
  auto * row = new QHBoxLayout();
  row->addStretch(); // both buttons at the right
  row->addWidget(ok, 0, Qt::AlignRight);
  row->addWidget(cancle, 0, Qt::AlignRight);
  return row;
}

void SetFixedSizeAtLeast(QDialog * dialog, const QSize & size)
{
  // Without this the minimum could miss recent changes to the content. Width and height grow
  // separately: 400 x 200 with a minimum of 430 x 150 gives 430 x 200.
  dialog->layout()->activate();
  dialog->setFixedSize(size.expandedTo(dialog->layout()->totalMinimumSize()));
}

void MarkMissingInput(QWidget * field)
{
  field->setStyleSheet("border: 1px solid red");
}

} // namespace tubegraph
