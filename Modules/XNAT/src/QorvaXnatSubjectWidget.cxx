/*
 * Shows an XNAT subject in a form and, in CREATE_NEW mode, collects the values of a new one.
 * SetSubject() keeps the pointer and fills the fields from the subject's properties. GetSubject()
 * is the way back: it stores the fields in CREATE_NEW mode and returns the same pointer, without
 * checking their format.
 */
#include "QorvaXnatSubjectWidget.h"
#include "ui_QorvaXnatSubjectWidgetControls.h"

#include "QorvaXnatInfoFields.h"

#include "zorbXnatSubject.h"

namespace
{
// Shared by SetSubject() and GetSubject(), so that each field is read from and written to the same
// property; note that the birthdate's key is "dob".
const QString Label = QStringLiteral("label");
const QString Birthdate = QStringLiteral("dob");
const QString Gender = QStringLiteral("gender");
const QString Handedness = QStringLiteral("handedness");
const QString Height = QStringLiteral("height");
const QString Weight = QStringLiteral("weight");
} // namespace

QorvaXnatSubjectWidget::QorvaXnatSubjectWidget(QWidget * parent)
  : QorvaXnatSubjectWidget(SHOW_ONLY, parent)
{
}

QorvaXnatSubjectWidget::QorvaXnatSubjectWidget(Mode mode, QWidget * parent)
  : QWidget(parent)
  , m_Controls(new Ui::QorvaXnatSubjectWidgetControls)
  , m_Mode(mode)
{
  Init();
}

QorvaXnatSubjectWidget::~QorvaXnatSubjectWidget() = default;

void QorvaXnatSubjectWidget::Init()
{
  // The labels exist only after setupUi(), so the calls below depend on it.
  m_Controls->setupUi(this);
  QorvaXnatInfoFields::UsePlainText(this);
  if (m_Mode == SHOW_ONLY)
  {
    m_Controls->labelLabel->setText(tr("ID:"));
    m_Controls->mandatoryLabel->hide();
  }
}

// A null subject empties the form. The mode decides whether the identifier row shows the server's
// id or the label.
void QorvaXnatSubjectWidget::SetSubject(zorbXnatSubject * subject)
{
  m_Subject = subject;
  QorvaXnatInfoFields::ShowIdentifier(m_Controls->labelLineEdit, subject, m_Mode == SHOW_ONLY);
  QorvaXnatInfoFields::Show(m_Controls->birthdateLineEdit, subject, Birthdate);
  QorvaXnatInfoFields::Show(m_Controls->genderLineEdit, subject, Gender);
  QorvaXnatInfoFields::Show(m_Controls->handednessLineEdit, subject, Handedness);
  QorvaXnatInfoFields::Show(m_Controls->heightLineEdit, subject, Height);
  QorvaXnatInfoFields::Show(m_Controls->weightLineEdit, subject, Weight);
  // A subject without a parent, such as one not yet put under a project, gets an empty breadcrumb.
  const zorbXnatObject * project = subject ? subject->parent() : nullptr;
  m_Controls->breadcrumbLabel->setText(project ? QStringLiteral("Project:") + project->property(QStringLiteral("name"))
                                               : QString());
}

// Const for the widget but not for the subject: in CREATE_NEW mode the typed values reach its
// properties only through this call.
zorbXnatSubject * QorvaXnatSubjectWidget::GetSubject() const
{
  if (m_Mode == CREATE_NEW)
  {
    QorvaXnatInfoFields::Store(m_Controls->labelLineEdit, m_Subject, Label);
    QorvaXnatInfoFields::Store(m_Controls->birthdateLineEdit, m_Subject, Birthdate);
    QorvaXnatInfoFields::Store(m_Controls->genderLineEdit, m_Subject, Gender);
    QorvaXnatInfoFields::Store(m_Controls->handednessLineEdit, m_Subject, Handedness);
    QorvaXnatInfoFields::Store(m_Controls->heightLineEdit, m_Subject, Height);
    QorvaXnatInfoFields::Store(m_Controls->weightLineEdit, m_Subject, Weight);
  }
  return m_Subject;
}
