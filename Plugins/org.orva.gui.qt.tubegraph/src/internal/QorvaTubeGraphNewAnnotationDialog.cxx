/*
 * Collects two lines of text and copies them into members only when the input is accepted, so the
 * getters never show text that is still being edited. Cancelling bypasses the copy and leaves the
 * members as they were.
 */
#include "QorvaTubeGraphNewAnnotationDialog.h"

#include "QorvaTubeGraphDialogLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QorvaTubeGraphNewAnnotationDialog::QorvaTubeGraphNewAnnotationDialog(QWidget * parent)
  : QDialog(parent)
  , m_OkButton(new QPushButton("Ok", this))
  , m_CancleButton(new QPushButton("Cancle", this))
  , m_NamePrompt(new QLabel("Enter the name of the annotation!", this))
  , m_DescriptionPrompt(new QLabel("Enter a description!", this))
  , m_NameEdit(new QLineEdit(this))
  , m_DescriptionEdit(new QLineEdit(this))
{
  setWindowTitle("Add Annotation");
  m_OkButton->setObjectName("okButton");
  m_CancleButton->setObjectName("cancleButton");
  m_NameEdit->setObjectName("nameEdit");
  m_DescriptionEdit->setObjectName("descriptionEdit");
  QVBoxLayout * layout = tubegraph::MakeDialogLayout(this);
  layout->addWidget(m_NamePrompt);
  layout->addWidget(m_NameEdit);
  layout->addWidget(m_DescriptionPrompt);
  layout->addWidget(m_DescriptionEdit);
  layout->addLayout(tubegraph::MakeOkCancleRow(m_OkButton, m_CancleButton));
  tubegraph::SetFixedSizeAtLeast(this, QSize(200, 200));
  m_NameEdit->setFocus();

  connect(m_OkButton, &QPushButton::clicked, this, &QorvaTubeGraphNewAnnotationDialog::OnAddingAnnotation);
  connect(m_CancleButton, &QPushButton::clicked, this, &QDialog::reject);
}

void QorvaTubeGraphNewAnnotationDialog::OnAddingAnnotation()
{
  // Only a completely empty name is refused; a name of blanks passes. The early return comes
  // before anything is stored.
  if (m_NameEdit->text().isEmpty())
  {
    tubegraph::MarkMissingInput(m_NameEdit);
    return;
  }
  // Both texts are stored before accept(), because its signals may lead a receiver to read them at
  // once.
  m_AnnotationName = m_NameEdit->text();
  m_AnnotationDescription = m_DescriptionEdit->text();
  accept();
}
