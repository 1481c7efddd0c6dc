/*
 * Lets the user mark entries of a list and returns their texts once the dialog is accepted. The
 * caller fills the list after construction, runs the dialog and then reads the chosen names, which
 * are taken from the list only when the delete button is clicked.
 */
#include "QorvaTubeGraphDeleteLabelGroupDialog.h"

#include "QorvaTubeGraphDialogLayout.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

QorvaTubeGraphDeleteLabelGroupDialog::QorvaTubeGraphDeleteLabelGroupDialog(QWidget * parent)
  : QDialog(parent)
  , m_MessageLabel(new QLabel("Which Label Group should be removed?", this))
  , m_GroupList(new QListWidget(this))
  , m_DeleteButton(new QPushButton("Delete", this))
  , m_CancleButton(new QPushButton("Cancle", this))
{
  setWindowTitle("Remove Label Groups");
  m_MessageLabel->setObjectName("messageLabel");
  m_GroupList->setObjectName("groupList");
  m_DeleteButton->setObjectName("deleteButton");
  m_CancleButton->setObjectName("cancleButton");
  QVBoxLayout * layout = tubegraph::MakeDialogLayout(this);
  m_GroupList->setSelectionMode(QAbstractItemView::MultiSelection);
  auto * buttons = new QHBoxLayout();
  buttons->addWidget(m_DeleteButton);
  buttons->addWidget(m_CancleButton);
  layout->addWidget(m_MessageLabel);
  layout->addWidget(m_GroupList);
  layout->addLayout(buttons);
  // The list is still empty here, so names added later do not change the size.
  tubegraph::SetFixedSizeAtLeast(this, QSize(400, 400));
  m_DeleteButton->setFocus();

  connect(m_DeleteButton, &QPushButton::clicked, this, &QorvaTubeGraphDeleteLabelGroupDialog::OnDeleteLabelGroupClicked);
  connect(m_CancleButton, &QPushButton::clicked, this, &QDialog::reject);
}

void QorvaTubeGraphDeleteLabelGroupDialog::SetGroupNames(const QStringList & names)
{
  m_GroupList->addItems(names);
}

void QorvaTubeGraphDeleteLabelGroupDialog::OnDeleteLabelGroupClicked()
{
  m_ChosenGroupNames.clear();
  // Walking the rows keeps list order whatever the order of the clicks: with rows A, B, C and C
  // clicked before A, the result is A, C. With nothing selected the dialog still accepts, with an
  // empty result.
  for (int row = 0; row < m_GroupList->count(); ++row)
  {
    if (m_GroupList->item(row)->isSelected())
    {
      m_ChosenGroupNames << m_GroupList->item(row)->text();
    }
  }
  accept();
}
